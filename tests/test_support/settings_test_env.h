// Test fixture for the settings: a fresh temporary home with the user folders redirected into
// it, the locale variables cleared, and the settings' golden files. Everything is restored
// afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support/file_bytes.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_home.h"

namespace tv::testing {

inline std::string golden(const std::string& name) {
  return read_bytes(std::filesystem::path(TALLYVANE_TEST_DATA) / "golden" / "settings" / name);
}

// A temporary home: $HOME and $XDG_CONFIG_HOME point into it, the locale variables are unset,
// and the working folder moves into it, so nothing a test does reaches the real user folders.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
  }

  void TearDown() override { std::filesystem::current_path(old_cwd_); }

  std::filesystem::path settings_dir() const { return config_home_ / "tallyvane"; }
  std::filesystem::path settings_file() const { return settings_dir() / "tallyvane_config.json"; }
  std::filesystem::path legacy_file() const { return settings_dir() / "tallyvane.conf"; }

  // Names in the settings folder other than the settings file, the older file and the lock file
  // of the settings' saves.
  std::vector<std::string> other_files() const {
    std::vector<std::string> names;
    if (!std::filesystem::exists(settings_dir())) return names;
    for (const auto& e : std::filesystem::directory_iterator(settings_dir())) {
      const std::string name = e.path().filename().string();
      if (name != "tallyvane_config.json" && name != "tallyvane.conf" && name != "tallyvane_config.json.lock") {
        names.push_back(name);
      }
    }
    return names;
  }

  TempHome temp_home_;
  ScopedEnv& env_ = temp_home_.env();
  std::filesystem::path root_ = temp_home_.root();
  std::filesystem::path home_ = temp_home_.home();
  std::filesystem::path config_home_ = temp_home_.config_home();
  std::filesystem::path old_cwd_;
};

}  // namespace tv::testing
