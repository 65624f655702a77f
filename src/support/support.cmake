# Text, numbers, dates, files and their stamps, the user's folders and the export folder, Base64,
# the threads a job starts beside its own (kept for the run) and the in-order assembly of a text made on them: the base every other library
# stands on. Uses no other folder.
tallyvane_library(tallyvane_support FOLDER support SOURCES
  base64.cpp
  dates.cpp
  export_folder.cpp
  file_stamp.cpp
  files.cpp
  files_aside.cpp
  files_atomic.cpp
  files_map.cpp
  files_read.cpp
  files_removal.cpp
  files_write_behind.cpp
  folders.cpp
  numbers.cpp
  parts_in_order.cpp
  save_lock.cpp
  kept_threads.cpp
  side_threads.cpp
  text.cpp)
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)
target_link_libraries(tallyvane_support PUBLIC fmt::fmt ICU::uc ICU::i18n Threads::Threads
  PRIVATE PkgConfig::XXHASH)

# JSON records: the reading layer over JSON text and parsed values, the writer with the files' and
# the answers' layouts, and the records' tables of fields.
tallyvane_library(tallyvane_json FOLDER support/json USES support SOURCES
  json_fields.cpp
  json_messages.cpp
  json_nesting.cpp
  json_text.cpp
  json_value.cpp
  json_writer.cpp)
target_link_libraries(tallyvane_json PUBLIC tallyvane_support nlohmann_json::nlohmann_json)
