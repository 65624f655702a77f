# The DejaVu Sans (Book) and DejaVu Sans Bold fonts of the PDF invoice, built into the program as
# data. Both are taken from Debian's fonts-dejavu-core (scripts/setup installs it) at build time
# and not kept in the repository; the assembler copies their bytes into the object file.
find_file(TALLYVANE_DEJAVU_SANS_TTF DejaVuSans.ttf
  PATHS /usr/share/fonts/truetype/dejavu /usr/share/fonts/dejavu
  NO_DEFAULT_PATH REQUIRED)
find_file(TALLYVANE_DEJAVU_SANS_BOLD_TTF DejaVuSans-Bold.ttf
  PATHS /usr/share/fonts/truetype/dejavu /usr/share/fonts/dejavu
  NO_DEFAULT_PATH REQUIRED)
set(tallyvane_font_source ${CMAKE_BINARY_DIR}/generated/dejavu_sans_font.cpp)
configure_file(${CMAKE_CURRENT_LIST_DIR}/dejavu_sans_font.cpp.in ${tallyvane_font_source} @ONLY)
set_source_files_properties(${tallyvane_font_source} PROPERTIES
  OBJECT_DEPENDS "${TALLYVANE_DEJAVU_SANS_TTF};${TALLYVANE_DEJAVU_SANS_BOLD_TTF}")
target_sources(tallyvane_documents PRIVATE ${tallyvane_font_source})
