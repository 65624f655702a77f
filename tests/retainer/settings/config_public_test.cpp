// The page's view of the settings, its display preferences and the first-run flag.
#include "retainer/settings/config_public.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "retainer/settings/config_defaults.h"
#include "test_support/settings_test_env.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using testing::golden;
using testing::read_bytes;
using testing::write_bytes;

class ConfigPublicTest : public testing::SettingsTest {
 protected:
  // What save_ui_prefs sends: the six display preferences in the order the page sends them.
  static Config prefs(bool compact, bool wrap, bool burn_compact, bool tabs, std::string client_id, bool auto_save) {
    Config sent;
    sent.compact_view = compact;
    sent.notes_wrap = wrap;
    sent.burn_compact = burn_compact;
    sent.client_tabs = tabs;
    sent.active_client_id = std::move(client_id);
    sent.auto_save = auto_save;
    return sent;
  }

  FixedClock clock_{std::chrono::sys_days{std::chrono::year{2026} / 3 / 15}};
};

TEST_F(ConfigPublicTest, FirstStartViewInKeyOrder) {
  env_.set("LANG", "de_DE.UTF-8");
  // The default update address is a build setting; the golden file names it by a placeholder.
  std::string answer = json::to_compact(get_config());
  const std::string url = json::quote(default_update_source_url());
  ASSERT_NE(answer.find(url), std::string::npos) << answer;
  answer.replace(answer.find(url), url.size(), "\"<default update source>\"");
  EXPECT_EQ(answer, golden("get_config_first_start.json"));
  EXPECT_FALSE(fs::exists(settings_file()));  // reading the settings writes none
}

TEST_F(ConfigPublicTest, ViewOfSavedSettings) {
  write_bytes(settings_file(), golden("saved_settings.json"));
  EXPECT_EQ(json::to_compact(get_config()), golden("get_config_saved_settings.json"));
}

TEST_F(ConfigPublicTest, SymbolCutWithTrailingSpaceIsSentWithoutIt) {
  const std::string stored = R"({"currency_code":"USD","currency_symbol":"abc def"})";
  write_bytes(settings_file(), stored);
  EXPECT_EQ(Config::load().currency_symbol, "abc ");
  EXPECT_EQ(get_config().currency_symbol, "abc");
  EXPECT_EQ(read_bytes(settings_file()), stored);
}

TEST_F(ConfigPublicTest, SavingPreferencesKeepsEverythingElse) {
  struct Case {
    Config sent;
    std::string want_client_id;
  };
  const Case cases[] = {
      {prefs(true, false, true, false, "  abc  ", false), "abc"},
      {prefs(false, true, false, true, "   ", true), ""},
      {prefs(true, true, true, true, "", true), ""},
      {prefs(false, false, false, false, "\u00A0c 1\u3000", false), "c 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent.active_client_id);
    write_bytes(settings_file(), golden("saved_settings.json"));
    Config want = Config::load();
    want.compact_view = c.sent.compact_view;
    want.notes_wrap = c.sent.notes_wrap;
    want.burn_compact = c.sent.burn_compact;
    want.client_tabs = c.sent.client_tabs;
    want.active_client_id = c.want_client_id;
    want.auto_save = c.sent.auto_save;
    ASSERT_TRUE(save_ui_prefs(c.sent, clock_).ok());
    EXPECT_EQ(Config::load(), want);
  }
  // Only the preferences are taken from what was sent.
  Config sent = prefs(true, true, true, true, "c2", true);
  sent.consultant_name = "Not sent";
  sent.onboarding_completed = true;
  ASSERT_TRUE(save_ui_prefs(sent, clock_).ok());
  EXPECT_EQ(Config::load().consultant_name, "Ann \"Northwind\" M\u00FCller");
  EXPECT_FALSE(Config::load().onboarding_completed);
}

TEST_F(ConfigPublicTest, PreferencesOverAnUnusableFileKeepItsBytes) {
  const std::string broken = "{\"next_invoice_number\": 412,,}";
  write_bytes(settings_file(), broken);
  ASSERT_TRUE(save_ui_prefs(prefs(true, false, false, false, "c1", true), clock_).ok());
  ASSERT_EQ(other_files().size(), 1u);
  EXPECT_EQ(read_bytes(settings_dir() / other_files()[0]), broken);
  EXPECT_EQ(Config::load().active_client_id, "c1");
}

TEST_F(ConfigPublicTest, OnboardingCompletedIsSavedEvenWhenAlreadyOn) {
  EXPECT_FALSE(get_config().onboarding_completed);
  ASSERT_TRUE(set_onboarding_completed(clock_).ok());
  EXPECT_TRUE(get_config().onboarding_completed);
  fs::remove(settings_file());
  write_bytes(settings_file(), R"({"onboarding_completed":true,"consultant_name":"Ann"})");
  ASSERT_TRUE(set_onboarding_completed(clock_).ok());
  EXPECT_NE(read_bytes(settings_file()).find("\"onboarding_completed\": true"), std::string::npos);
  EXPECT_EQ(Config::load().consultant_name, "Ann");
}

TEST_F(ConfigPublicTest, FailedSaveIsAnsweredAndChangesNothing) {
  const std::string previous = R"({"consultant_name":"Ann"})";
  write_bytes(settings_file(), previous);
  fs::remove(settings_dir() / "tallyvane_config.json.lock");
  write_bytes(settings_dir() / "tallyvane_config.json.lock" / "blocker", "");
  const Status onboarding = set_onboarding_completed(clock_);
  const Status preferences = save_ui_prefs(prefs(true, true, true, true, "x", true), clock_);
  for (const Status* st : {&onboarding, &preferences}) {
    ASSERT_FALSE(st->ok());
    EXPECT_NE(st->error().find("(os error "), std::string::npos) << st->error();
  }
  EXPECT_EQ(read_bytes(settings_file()), previous);

  env_.set("XDG_CONFIG_HOME", std::nullopt);
  env_.set("HOME", std::nullopt);
  const Status no_folder = set_onboarding_completed(clock_);
  ASSERT_FALSE(no_folder.ok());
  EXPECT_EQ(no_folder.error(), "Cannot determine config path");
}

}  // namespace
}  // namespace tv
