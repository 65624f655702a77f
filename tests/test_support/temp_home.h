// A temporary home for one test: $HOME, $XDG_CONFIG_HOME and $XDG_DATA_HOME point into a fresh
// folder (home/, config/, data/), and the locale variables are unset so that no currency
// default comes from the machine. All of it is put back at the end.
#pragma once

#include <filesystem>

#include "test_support/scoped_env.h"
#include "test_support/temp_folder.h"

namespace tv::testing {

class TempHome {
 public:
  TempHome() {
    std::filesystem::create_directories(home());
    env_.set("HOME", home().string());
    env_.set("XDG_CONFIG_HOME", config_home().string());
    env_.set("XDG_DATA_HOME", data_home().string());
    for (const char* name : {"LC_MONETARY", "LC_ALL", "LANG"}) env_.set(name, std::nullopt);
  }

  const TempFolder& folder() const { return root_; }
  const std::filesystem::path& root() const { return root_.path(); }
  std::filesystem::path home() const { return root() / "home"; }
  std::filesystem::path config_home() const { return root() / "config"; }
  std::filesystem::path data_home() const { return root() / "data"; }
  // For a test that changes more of the environment; put back with the rest.
  ScopedEnv& env() { return env_; }

 private:
  TempFolder root_;
  ScopedEnv env_;
};

}  // namespace tv::testing
