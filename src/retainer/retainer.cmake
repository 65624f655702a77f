# The retainer core, one library per subsystem. Each uses only the ones above it:
# settings -> ledger -> billing -> documents, and documents the branding.

# The settings: their schema, the settings file's reading, normalising and saving, the defaults,
# the page's view and the older file's import.
tallyvane_library(tallyvane_settings FOLDER retainer/settings USES support/json support SOURCES
  config.cpp
  config_defaults.cpp
  config_legacy.cpp
  config_public.cpp
  settings_schema.cpp)
target_link_libraries(tallyvane_settings PUBLIC tallyvane_json)
target_compile_definitions(tallyvane_settings PRIVATE TALLYVANE_UPDATE_SOURCE_URL="${TALLYVANE_UPDATE_URL}")

# The ledger: the data file, the edits that change it whole or not at all, clients, weeks and
# their rows, the invoice records, backups.
tallyvane_library(tallyvane_ledger FOLDER retainer/ledger USES retainer/settings support/json support SOURCES
  backups.cpp
  client_record.cpp
  clients.cpp
  data_store.cpp
  hours.cpp
  invoice_record.cpp
  kept_ledgers.cpp
  ledger_repair.cpp
  row_data.cpp
  store_data.cpp
  store_edit.cpp
  week_moves.cpp
  week_start.cpp
  weeks.cpp)
target_link_libraries(tallyvane_ledger PUBLIC tallyvane_settings)

# Billing: the month's burn, the invoice records' life and their numbers, and the money they bill.
tallyvane_library(tallyvane_billing FOLDER retainer/billing USES retainer/ledger retainer/settings support/json support SOURCES
  burn.cpp
  export_names.cpp
  invoice_amounts.cpp
  invoice_numbers.cpp
  invoices.cpp
  money.cpp
  month_days.cpp)
target_link_libraries(tallyvane_billing PUBLIC tallyvane_ledger)

# The logo: checking, decoding and storing the image the invoices carry.
tallyvane_library(tallyvane_branding FOLDER retainer/branding USES support/json support SOURCES
  branding.cpp
  image_codec.cpp
  image_codec_setup.cpp)
# Magick++ stays inside this library (its headers declare none of it), so nothing above compiles
# with its flags (-fopenmp among them).
pkg_check_modules(MAGICKPP REQUIRED IMPORTED_TARGET Magick++)
target_link_libraries(tallyvane_branding PUBLIC tallyvane_json PRIVATE PkgConfig::MAGICKPP)

# The documents: HTML and PDF invoices, the CSV export and the exported files.
tallyvane_library(tallyvane_documents FOLDER retainer/documents
  USES retainer/billing retainer/branding retainer/ledger retainer/settings support SOURCES
  exported_files.cpp
  html_invoice.cpp
  html_text.cpp
  invoice_export_view.cpp
  money_text.cpp
  pdf_drawing.cpp
  pdf_fonts.cpp
  pdf_invoice.cpp
  pdf_invoice_heading.cpp
  pdf_invoice_rows.cpp
  pdf_texts.cpp
  pdf_writer.cpp
  pdf_writer_png.cpp
  pdf_writer_reuse.cpp
  truetype_check.cpp)
# libharu ships no pkg-config file. The PDF invoice decodes its logo with libpng and carries the
# DejaVu Sans fonts.
find_library(HPDF_LIBRARY hpdf REQUIRED)
find_path(HPDF_INCLUDE_DIR hpdf.h REQUIRED)
find_package(PNG REQUIRED)
target_include_directories(tallyvane_documents PRIVATE ${HPDF_INCLUDE_DIR})
target_link_libraries(tallyvane_documents PUBLIC tallyvane_billing tallyvane_branding PRIVATE ${HPDF_LIBRARY} PNG::PNG)
include(${PROJECT_SOURCE_DIR}/resources/dejavu_sans.cmake)
