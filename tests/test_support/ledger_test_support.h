// Helpers of the ledger tests: a private data folder per test, file bytes, golden files and
// reading a record from either source (JSON text, or a value parsed first as a command
// argument is).
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/json.h"
#include "support/result.h"

namespace tv::ledger_testing {

inline std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string golden(const std::string& name) {
  return read_bytes(std::filesystem::path(TALLYVANE_TEST_DATA) / "golden" / "ledger" / name);
}

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A fresh temporary folder, removed with everything in it at the end of the test.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tallyvane-ledger-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The user's local data folder redirected into a temporary folder.
class DataHome {
 public:
  DataHome() : env_("XDG_DATA_HOME", (temp_.path() / "share").string()) {}
  std::filesystem::path share() const { return temp_.path() / "share"; }
  std::filesystem::path folder() const { return share() / "tallyvane"; }
  std::filesystem::path data_file() const { return folder() / "tallyvane_data.json"; }
  std::filesystem::path tmp_file() const { return folder() / "tallyvane_data.json.tmp"; }

 private:
  TempFolder temp_;
  ScopedEnv env_;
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
