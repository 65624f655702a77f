// The settings file under sudden death: a child changes the settings through the program's own
// load-change-save in a loop and is killed with SIGKILL at random moments; after every kill
// the file must read, and hold the last change the child reported done or the one it was
// making, never an older or a partial one, and nothing but its temporary file may lie beside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "test_support/kill_test_support.h"
#include "retainer/settings/config.h"
#include "test_support/settings_test_env.h"
#include "support/clock.h"
#include "support/files.h"

namespace tv {
namespace {

// A long field, so that a save takes a while and some kills land inside the write; a torn
// file would lose its end.
const std::string kLongInstructions(256 * 1024, 'x');

std::string counter_name(std::uint64_t n) { return "save " + std::to_string(n); }

class SettingsUnderKill : public testing::SettingsTest {};

TEST_F(SettingsUnderKill, TheSettingsFileAlwaysHoldsTheLastSaveOrTheOneInFlight) {
  const FixedClock clock(TimePoint{});
  ASSERT_TRUE(update_settings(clock, [](Config& c) -> Status {
                c.consultant_name = counter_name(0);
                c.payment_instructions = kLongInstructions;
                return {};
              }).ok());
  const std::string path = settings_file().string();

  const auto save_forever = [&](std::uint64_t next, int ack) {
    for (std::uint64_t n = next;; ++n) {
      const Status saved = update_settings(clock, [n](Config& c) -> Status {
        // Each save changes what it loaded, so a save that read an older file shows.
        if (c.payment_instructions != kLongInstructions) return fail("the loaded settings lost their content");
        c.consultant_name = counter_name(n);
        c.tax_rate = static_cast<double>(n % 100);
        return {};
      });
      if (!saved) ::_exit(4);
      kill_testing::acknowledge(ack, n);
    }
  };
  const auto read_held = [&]() -> Result<std::uint64_t> {
    for (const std::string& name : other_files()) {
      // A kill between the write and the rename leaves its temporary file, until the next save.
      if (!is_temp_file_of(path, name)) return fail("a file was left beside the settings: " + name);
    }
    auto text = read_text_file(path);
    if (!text) return fail(text.error());
    auto config = Config::deserialize(*text);
    if (!config) return fail("the settings file does not read: " + config.error());
    if (config->payment_instructions != kLongInstructions) return fail("the settings file lost its content");
    const std::string& name = config->consultant_name;
    if (!name.starts_with("save ")) return fail("the settings file holds no save number: " + name);
    const std::uint64_t n = std::stoull(name.substr(5));
    if (config->tax_rate != static_cast<double>(n % 100)) return fail("the settings file mixes two saves");
    return n;
  };
  kill_testing::expect_last_or_in_flight(kill_testing::KillPlan{}, 0, save_forever, read_held);
}

}  // namespace
}  // namespace tv
