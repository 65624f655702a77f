// Helpers of the ledger tests: a private data folder per test, file bytes, golden files and
// reading a record from either source (JSON text, or a value parsed first as a command
// argument is).
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/json.h"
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
  std::filesystem::path tmp_file() const { return folder() / "tallyvane_data.json.tmp"; }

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
