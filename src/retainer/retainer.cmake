# Settings, ledger, billing, documents and the command functions.
tallyvane_layer(tallyvane_retainer src/retainer)
if(TARGET tallyvane_retainer)
  pkg_check_modules(MAGICKPP REQUIRED IMPORTED_TARGET Magick++)
  # libharu ships no pkg-config file.
  find_library(HPDF_LIBRARY hpdf REQUIRED)
  find_path(HPDF_INCLUDE_DIR hpdf.h REQUIRED)
  target_include_directories(tallyvane_retainer PUBLIC ${HPDF_INCLUDE_DIR})
  target_link_libraries(tallyvane_retainer PUBLIC tallyvane_support PkgConfig::MAGICKPP ${HPDF_LIBRARY})
  target_compile_definitions(tallyvane_retainer PRIVATE TALLYVANE_UPDATE_SOURCE_URL="${TALLYVANE_UPDATE_URL}")
endif()
if(TARGET tallyvane_retainer)
  # The PDF invoice decodes its logo with libpng and carries the DejaVu Sans font.
  find_package(PNG REQUIRED)
  target_link_libraries(tallyvane_retainer PUBLIC PNG::PNG)
  include(${PROJECT_SOURCE_DIR}/resources/dejavu_sans.cmake)
endif()
