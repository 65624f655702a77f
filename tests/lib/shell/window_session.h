// What the window tests share: whether a display and a session bus are there, a temporary home
// the probe runs in, and one launch of the probe driving the page with a road script.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "test_support/child_process.h"
#include "test_support/file_bytes.h"
#include "test_support/temp_folder.h"

namespace tv::window_testing {

inline bool have_window_environment() {
  const char* display = std::getenv("DISPLAY");
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return display && *display && bus && *bus;
}

inline bool window_required() {
  const char* required = std::getenv("TALLYVANE_REQUIRE_WINDOW");
  return required && std::string(required) == "1";
}

// Points the programs this test starts at folders inside `home`, and gives them a single-instance
// key of their own (`tag` tells launches of one test apart), so they never hand over to another
// test's window or to a copy the user runs.
inline void use_home(const testing::TempFolder& home, const std::string& tag) {
  setenv("HOME", home.path().c_str(), 1);
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  setenv("TALLYVANE_PROBE_APP_ID", ("com.tallyvane.desktop.test." + tag + std::to_string(getpid())).c_str(), 1);
}

using testing::read_bytes;

// The file's JSON, or a discarded value when it is missing or does not parse.
inline nlohmann::json read_json_file(const std::string& path) {
  return nlohmann::json::parse(read_bytes(path), nullptr, false);
}

inline std::string data_file_path(const testing::TempFolder& home) { return home / "data/tallyvane/tallyvane_data.json"; }
inline std::string settings_file_path(const testing::TempFolder& home) {
  return home / "config/tallyvane/tallyvane_config.json";
}

// A road script: the page helpers, the values the roads read as d.params, the roads' own
// files in order, and a last step answering every road's findings. Roads that end by closing the
// window answer them themselves, in the page step before each close.
inline std::string road_script(const std::vector<std::string>& roads, const nlohmann::json& params,
                               bool closes = false) {
  const std::string folder = TALLYVANE_ROADS_DIR;
  std::string script = read_bytes(folder + "/driver.js");
  script += "\nwindow.__drive.params = " + params.dump() + ";\n";
  for (const auto& road : roads) script += "//@step\n" + read_bytes(folder + "/" + road);
  if (!closes) script += "//@step\nreturn window.__drive.roads;\n";
  return script;
}

// Runs the probe once in `home` with `script`, closes its window and answers its report (a
// discarded value when it never got ready). The page is kept as a PNG in artifacts/<shot>.png.
inline nlohmann::json run_road_script(const testing::TempFolder& home, const std::string& script,
                                      const std::string& shot) {
  using namespace std::chrono_literals;
  const std::string script_file = home.write("road.js", script);
  testing::ChildProcess probe({TALLYVANE_WINDOW_PROBE, "--script", script_file, "--report", home / "report.json",
                               "--snapshot", home / "shot.png"});
  if (!probe.started() || !probe.wait_for_line("READY", 120s)) return nlohmann::json::value_t::discarded;
  probe.write_line("close");
  probe.wait(10s);
  std::filesystem::create_directories("artifacts");
  std::error_code ignored;
  std::filesystem::copy_file(home / "shot.png", "artifacts/" + shot + ".png",
                             std::filesystem::copy_options::overwrite_existing, ignored);
  return read_json_file(home / "report.json");
}

// Runs the probe once in `home` with a script that ends by closing window "main", and answers its
// report, with "status" the exit status once the program has ended by itself (absent when it did
// not end within two minutes).
inline nlohmann::json run_closing_script(const testing::TempFolder& home, const std::string& script) {
  using namespace std::chrono_literals;
  const std::string script_file = home.write("road.js", script);
  testing::ChildProcess probe({TALLYVANE_WINDOW_PROBE, "--script", script_file, "--report", home / "report.json"});
  if (!probe.started()) return nlohmann::json::value_t::discarded;
  const std::optional<int> status = probe.wait(120s);
  nlohmann::json report = read_json_file(home / "report.json");
  if (status && report.is_object()) report["status"] = *status;
  return report;
}

}  // namespace tv::window_testing

// Skips a window test where there is no display or session bus, or fails it when the run says
// the window tests must run.
#define REQUIRE_WINDOW_ENVIRONMENT()                                                              \
  do {                                                                                            \
    if (!::tv::window_testing::have_window_environment()) {                                       \
      if (::tv::window_testing::window_required()) FAIL() << "no display or session bus for the window test"; \
      GTEST_SKIP() << "no display or session bus";                                                \
    }                                                                                             \
  } while (0)
