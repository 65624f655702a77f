# JSON records, text, numbers, dates, files and the user's folders: the base every other
# library stands on.
tallyvane_library(tallyvane_support FOLDER support SOURCES
  base64.cpp
  dates.cpp
  export_folder.cpp
  files.cpp
  folders.cpp
  json.cpp
  json_messages.cpp
  json_nesting.cpp
  json_text.cpp
  json_value.cpp
  json_writer.cpp
  numbers.cpp
  parts_in_order.cpp
  text.cpp)
target_link_libraries(tallyvane_support PUBLIC nlohmann_json::nlohmann_json fmt::fmt ICU::uc ICU::i18n Threads::Threads)
