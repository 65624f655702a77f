tallyvane_layer(tallyvane_support src/support)
if(TARGET tallyvane_support)
  target_link_libraries(tallyvane_support PUBLIC nlohmann_json::nlohmann_json fmt::fmt ICU::uc ICU::i18n Threads::Threads)
endif()
