// Test fixture for the settings: a fresh temporary home with the user folders redirected into
// it, the locale variables cleared, and small file helpers. Everything is restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tv::testing {

// Sets or unsets environment variables for one scope and puts the old values back.
class ScopedEnv {
 public:
  ScopedEnv() = default;
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    for (const auto& [name, old] : saved_) {
      if (old) {
        ::setenv(name.c_str(), old->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

  void set(const std::string& name, const std::optional<std::string>& value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

inline std::string read_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_bytes(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string golden(const std::string& name) {
  return read_bytes(std::filesystem::path(TALLYVANE_TEST_DATA) / "golden" / "settings" / name);
}

// A temporary home: $HOME and $XDG_CONFIG_HOME point into it, the locale variables are unset,
// and the working folder moves into it, so nothing a test does reaches the real user folders.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tv-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    home_ = root_ / "home";
    config_home_ = root_ / "config";
    std::filesystem::create_directories(home_);
    env_.set("HOME", home_.string());
    env_.set("XDG_CONFIG_HOME", config_home_.string());
    env_.set("XDG_DATA_HOME", (root_ / "data").string());
    for (const char* name : {"LC_MONETARY", "LC_ALL", "LANG"}) env_.set(name, std::nullopt);
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
  }

  void TearDown() override {
    std::filesystem::current_path(old_cwd_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  std::filesystem::path settings_dir() const { return config_home_ / "tallyvane"; }
  std::filesystem::path settings_file() const { return settings_dir() / "tallyvane_config.json"; }
  std::filesystem::path legacy_file() const { return settings_dir() / "tallyvane.conf"; }

  // Names in the settings folder other than the settings file and the older file.
  std::vector<std::string> other_files() const {
    std::vector<std::string> names;
    if (!std::filesystem::exists(settings_dir())) return names;
    for (const auto& e : std::filesystem::directory_iterator(settings_dir())) {
      const std::string name = e.path().filename().string();
      if (name != "tallyvane_config.json" && name != "tallyvane.conf") names.push_back(name);
    }
    return names;
  }

  ScopedEnv env_;
  std::filesystem::path root_;
  std::filesystem::path home_;
  std::filesystem::path config_home_;
  std::filesystem::path old_cwd_;
};

}  // namespace tv::testing
