// Helpers of the ledger tests: a private data folder per test, file bytes, golden files and
// reading a record from either source (JSON text, or a value parsed first as a command
// argument is).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/files.h"
#include "support/json/json.h"
#include "support/result.h"
#include "test_support/file_bytes.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_folder.h"

namespace tv::ledger_testing {

using testing::read_bytes;
using testing::ScopedEnv;
using testing::TempFolder;
using testing::write_bytes;

inline std::string golden(const std::string& name) {
  return read_bytes(std::filesystem::path(TALLYVANE_TEST_DATA) / "golden" / "ledger" / name);
}

// The user's local data folder redirected into a temporary folder, and the configuration folder
// beside it (the start-up load reads the first day of the week from the settings).
class DataHome {
 public:
  DataHome()
      : env_("XDG_DATA_HOME", (temp_.path() / "share").string()),
        config_env_("XDG_CONFIG_HOME", (temp_.path() / "config").string()) {}
  std::filesystem::path share() const { return temp_.path() / "share"; }
  std::filesystem::path folder() const { return share() / "tallyvane"; }
  std::filesystem::path data_file() const { return folder() / "tallyvane_data.json"; }
  // The lock file of the data file's saves, which the first save makes.
  std::filesystem::path lock_file() const { return folder() / "tallyvane_data.json.lock"; }
  // A folder in the lock file's place makes every save fail, even for root, before anything is
  // written; unblock_saves takes it away again.
  void block_saves() const {
    std::filesystem::remove(lock_file());
    std::filesystem::create_directories(lock_file() / "x");
  }
  void unblock_saves() const { std::filesystem::remove_all(lock_file()); }
  // How many entries the data folder holds besides the lock file.
  std::ptrdiff_t entry_count() const {
    std::ptrdiff_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder())) n += entry.path() != lock_file();
    return n;
  }
  // The temporary files of saves of the data file in its folder now.
  std::vector<std::string> temp_files() const { return temp_files_of(data_file().string()); }

 private:
  TempFolder temp_;
  ScopedEnv env_;
  ScopedEnv config_env_;
};

enum class From { Text, Value };

inline const char* source_name(From from) { return from == From::Text ? "text" : "value"; }

// Reads a T from `json` through the chosen source; the value source first parses the text
// into a DOM, as command arguments arrive.
template <class T>
Result<T> read_from(From from, const std::string& json) {
  if (from == From::Text) return json::parse_text<T>(json);
  return json::parse_value<T>(nlohmann::ordered_json::parse(json));
}

}  // namespace tv::ledger_testing
