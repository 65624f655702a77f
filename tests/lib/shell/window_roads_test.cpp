// The page's main roads in the real window: the probe drives the page with real clicks, values
// and keys on a temporary home, and the tests check what the page showed and what the real core
// wrote into the data and settings files. Each test is one launch whose roads run in order
// (ctest runs every test in a process of its own, so a launch is never shared between tests),
// and each road is checked under its own name.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/dates.h"
#include "test_support/temp_folder.h"
#include "window_session.h"

namespace tv {
namespace {

using Json = nlohmann::json;
using namespace window_testing;

// The findings of one launch.
struct Launch {
  std::unique_ptr<testing::TempFolder> home;
  Json report;
  Json data;
  Json settings;

  const Json& road(const std::string& name) const {
    static const Json none = Json::object();
    const Json& script = report.contains("script") ? report["script"] : none;
    return script.contains(name) ? script[name] : none;
  }
};

// How a launch ends: the test closes the window once the roads have run, or the roads close it.
enum class Ending { ByTheTest, ByTheRoads };

// Runs the probe in a fresh home prepared by `prepare`, then reads the files the core left. Roads
// that end the launch themselves may have `last_step` (a step line of the probe) follow them.
template <typename Prepare>
Launch launch(const std::string& tag, const std::vector<std::string>& roads, const Json& params, Prepare prepare,
              Ending ending = Ending::ByTheTest, const std::string& last_step = "") {
  Launch out;
  out.home = std::make_unique<testing::TempFolder>();
  use_home(*out.home, tag);
  // The page's "today" is the probe's clock in this zone, which the tests use too; its money
  // and number formats follow this language (under "C" the engine's ICU writes "$ 500.00").
  setenv("TZ", "UTC", 1);
  setenv("LANG", "en_US.UTF-8", 1);
  unsetenv("LC_ALL");
  prepare(*out.home);
  out.report = ending == Ending::ByTheTest
                   ? run_road_script(*out.home, road_script(roads, params), "road-" + tag)
                   : run_closing_script(*out.home, road_script(roads, params, /*closes=*/true) + last_step);
  out.data = read_json_file(data_file_path(*out.home));
  out.settings = read_json_file(settings_file_path(*out.home));
  return out;
}

// Fails the test with everything the probe said when a road did not get through.
#define EXPECT_ROAD_DONE(launch, name) \
  EXPECT_FALSE((launch).road(name).contains("error")) << (launch).report.dump(2)

#define ASSERT_LAUNCHED(launch)                                                                   \
  do {                                                                                            \
    ASSERT_FALSE((launch).report.is_discarded()) << "the probe never finished the road script"; \
    ASSERT_FALSE((launch).report.contains("scriptError")) << (launch).report.dump(2);            \
  } while (0)

void check_skipped_setup(const Launch& run) {
  SCOPED_TRACE("setup assistant");
  EXPECT_ROAD_DONE(run, "setup");
  EXPECT_EQ(run.road("setup").value("status", ""), "Setup assistant skipped.");
  ASSERT_TRUE(run.settings.is_object());
  EXPECT_EQ(run.settings["onboarding_completed"], true);
}

void check_consultant_name(const Launch& run) {
  SCOPED_TRACE("settings dialog");
  EXPECT_ROAD_DONE(run, "settings");
  EXPECT_EQ(run.road("settings").value("header", ""), "Grace Advisory");
  ASSERT_TRUE(run.settings.is_object());
  EXPECT_EQ(run.settings["consultant_name"], "Grace Advisory");
}

void check_typed_client(const Launch& run) {
  SCOPED_TRACE("client editor");
  EXPECT_ROAD_DONE(run, "clients");
  const Json& clients = run.road("clients");
  // Enter in the project field added the project and saved nothing.
  EXPECT_EQ(clients["afterEnter"].value("unsaved", false), true) << clients;
  EXPECT_EQ(clients["afterEnter"]["chips"].size(), 2u) << clients;
  EXPECT_EQ(clients["afterEnter"].value("projectField", "?"), "");
  EXPECT_EQ(clients.value("listed", "").rfind("Northwind", 0), 0u) << clients;
  ASSERT_TRUE(run.data.is_object());
  ASSERT_EQ(run.data["clients"].size(), 1u) << run.data.dump(2);
  const Json& client = run.data["clients"][0];
  EXPECT_EQ(client["name"], "Northwind");
  EXPECT_EQ(client["projects"], Json({"General", "Design"}));
  EXPECT_EQ(client["active"], true);
  EXPECT_EQ(client["id"].get<std::string>().rfind("client-", 0), 0u);
}

TEST(FreshHome, SetupSkippedThenTheNameAndAFirstClientSavedFromTheBurnPanel) {
  REQUIRE_WINDOW_ENVIRONMENT();
  const Launch run = launch("fresh", {"fresh_home.js"}, Json::object(), [](const testing::TempFolder&) {});
  ASSERT_LAUNCHED(run);
  check_skipped_setup(run);
  check_consultant_name(run);
  check_typed_client(run);
}

// Today's date in UTC, the first day of its week (Monday) and the first day of its month.
struct Today {
  Date day = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  Date monday = day - (std::chrono::weekday(day) - std::chrono::Monday);
  unsigned index = static_cast<unsigned>((day - monday).count());
  std::chrono::year_month_day ymd{day};
  Date month() const { return Date(ymd.year() / ymd.month() / 1); }
};

std::string iso(Date day) { return format_date(day); }

constexpr const char* kClientId = "client-1700000000000";

// Another day of the week than today's, never the last one, so Tab moves on within the row.
unsigned typed_day() { return (Today{}.index + 1) % 6; }

// The row's days: five hours today, and the typed ones when given.
Json row_days(const std::optional<unsigned> typed) {
  Json days = Json::array();
  for (unsigned i = 0; i < 7; ++i) days.push_back(i == Today{}.index ? "5" : (typed && i == *typed) ? "1h 30m" : "");
  return days;
}

// One hourly client at 100 an hour with five hours today.
Json prepared_data() {
  const Json client = {
      {"id", kClientId},      {"name", "Acme"},       {"project", "Build"},   {"projects", {"Build"}},
      {"invoiceTo", ""},      {"invoiceCc", ""},      {"invoiceBcc", ""},     {"billingContact", ""},
      {"billingAddress", ""}, {"purchaseOrder", ""},  {"hourlyRate", 100.0},  {"billingModel", "hourly"},
      {"retainerFee", 0.0},   {"retainerHours", 0.0}, {"rolloverHours", 0.0}, {"warningPercent", 80.0},
      {"active", true}};
  const Json row = {{"clientId", kClientId}, {"clientName", "Acme"}, {"project", "Build"}, {"notes", ""},
                    {"days", row_days(std::nullopt)}};
  return {{"clients", {client}}, {"weeks", {{iso(Today{}.monday), {row}}}}, {"invoices", Json::array()}};
}

// Past the setup assistant, by default with autosave off so that only the save key stores the grid.
Json prepared_settings(bool auto_save = false) {
  return {{"consultant_name", "Ada Consulting"}, {"onboarding_completed", true}, {"check_updates", false},
          {"auto_save", auto_save},              {"date_format", "iso"},         {"week_start_day", 1},
          {"currency_code", "USD"},              {"currency_symbol", "$"}};
}

// A launch on the prepared home whose roads end by closing the window, or with `last_step`.
Launch closing_launch(const std::string& tag, const std::string& road, bool auto_save,
                      const std::string& last_step = "") {
  return launch(
      tag, {road}, Json{{"typedDay", typed_day()}},
      [auto_save](const testing::TempFolder& home) {
        home.write("data/tallyvane/tallyvane_data.json", prepared_data().dump(2));
        home.write("config/tallyvane/tallyvane_config.json", prepared_settings(auto_save).dump(2));
      },
      Ending::ByTheRoads, last_step);
}

#define ASSERT_CLOSED_BY_ITSELF(launch)                                                         \
  do {                                                                                          \
    ASSERT_TRUE((launch).report.is_object()) << "the probe wrote no report";                   \
    ASSERT_FALSE((launch).report.contains("scriptError")) << (launch).report.dump(2);          \
    ASSERT_EQ((launch).report.value("status", -1), 0) << (launch).report.dump(2);             \
    ASSERT_TRUE((launch).report.value("closed", false)) << (launch).report.dump(2);           \
  } while (0)

// The week's one row as the data file holds it.
const Json& stored_row(const Launch& run) {
  static const Json none = Json::object();
  const Json& week = run.data.is_object() ? run.data["weeks"][iso(Today{}.monday)] : none;
  return week.is_array() && week.size() == 1 ? week[0] : none;
}

// The question as GNOME applications ask it, with the page's reason below it.
void expect_question(const Json& question, const std::string& reason) {
  EXPECT_EQ(question.value("text", ""), "Save changes to this week before closing?");
  EXPECT_EQ(question.value("secondary", ""), reason);
  EXPECT_EQ(question["buttons"], Json({"Close without saving", "Cancel", "Save"}));
  EXPECT_EQ(question.value("focus", ""), "Save");
  EXPECT_TRUE(question.value("modal", false));
}

void check_invoice_card(const Launch& run) {
  SCOPED_TRACE("billing");
  EXPECT_ROAD_DONE(run, "billing");
  EXPECT_EQ(run.road("billing").value("amount", ""), "$500.00");
  EXPECT_EQ(run.road("billing").value("namesClient", false), true);
  // The page's start-up synced the month's invoice record into the data file.
  ASSERT_TRUE(run.data.is_object());
  bool found = false;
  for (const Json& invoice : run.data["invoices"]) {
    found = found || (invoice["clientId"] == kClientId && invoice["month"] == iso(Today{}.month()));
  }
  EXPECT_TRUE(found) << run.data["invoices"].dump(2);
}

void check_typed_hours(const Launch& run) {
  SCOPED_TRACE("work tab");
  EXPECT_EQ(run.report.value("viewHasFocus", false), true);
  EXPECT_ROAD_DONE(run, "work");
  const Json& work = run.road("work");
  // What the cell showed after each key step.
  EXPECT_EQ(work["keys"], Json::parse(R"([["typing","90m"],["ctrl+z","90"],["ctrl+z","9"],
                                           ["ctrl+shift+z","90"],["ctrl+y","90m"]])"));
  EXPECT_EQ(work.value("tidied", ""), "1h 30m");
  EXPECT_EQ(work.value("focusMovedOn", false), true);
  EXPECT_EQ(work.value("status", ""), "Saved 1 row(s).");
  EXPECT_EQ(work.value("weekTotal", ""), "6h 30m");
  ASSERT_TRUE(run.data.is_object());
  const Json& week = run.data["weeks"][iso(Today{}.monday)];
  ASSERT_EQ(week.size(), 1u) << run.data["weeks"].dump(2);
  EXPECT_EQ(week[0]["clientId"], kClientId);
  EXPECT_EQ(week[0]["days"], row_days(typed_day()));
}

TEST(PreparedHome, TheMonthsInvoiceCardThenHoursTypedUndoneRedoneAndSavedByTheKeys) {
  REQUIRE_WINDOW_ENVIRONMENT();
  const Launch run = launch("prepared", {"prepared_home.js"}, Json{{"typedDay", typed_day()}},
                            [](const testing::TempFolder& home) {
                              home.write("data/tallyvane/tallyvane_data.json", prepared_data().dump(2));
                              home.write("config/tallyvane/tallyvane_config.json", prepared_settings().dump(2));
                            });
  ASSERT_LAUNCHED(run);
  check_invoice_card(run);
  check_typed_hours(run);
}

TEST(Keyboard, TheToolsMenuAndTheCalendarShowWhereTheArrowKeysAreAndEscapeGivesTheFocusBack) {
  REQUIRE_WINDOW_ENVIRONMENT();
  const Launch run = launch("keyboard", {"keyboard_focus.js"}, Json::object(), [](const testing::TempFolder& home) {
    home.write("data/tallyvane/tallyvane_data.json", prepared_data().dump(2));
    home.write("config/tallyvane/tallyvane_config.json", prepared_settings().dump(2));
  });
  ASSERT_LAUNCHED(run);
  EXPECT_ROAD_DONE(run, "menu");
  const Json& menu = run.road("menu");
  EXPECT_EQ(menu.value("opened", ""), "Autosave off");
  // Undo and Redo have nothing to do: the arrow key passes them by.
  EXPECT_EQ(menu.value("afterDown", ""), "Copy week");
  EXPECT_EQ(menu.value("ring", ""), "solid 2px");
  EXPECT_EQ(menu.value("focusBack", ""), "Tools");
  EXPECT_ROAD_DONE(run, "calendar");
  const Json& calendar = run.road("calendar");
  EXPECT_EQ(calendar.value("opened", ""), iso(Today{}.day)) << calendar;
  EXPECT_EQ(calendar.value("dayBefore", false), true) << calendar;
  EXPECT_EQ(calendar.value("ring", ""), "solid 2px");
  EXPECT_EQ(calendar.value("tabStops", 0), 1);
  EXPECT_EQ(calendar.value("focusBack", ""), "Sent date");
}

TEST(Closing, HoursAndNotesTypedJustBeforeTheWindowClosesAreInTheDataFile) {
  REQUIRE_WINDOW_ENVIRONMENT();
  const Launch run = closing_launch("close-at-once", "close_at_once.js", /*auto_save=*/true);
  ASSERT_CLOSED_BY_ITSELF(run);
  EXPECT_ROAD_DONE(run, "closed");
  // Nothing would have been lost, so nothing was asked.
  EXPECT_FALSE(run.report.contains("questions")) << run.report.dump(2);
  Json days = row_days(std::nullopt);
  days[typed_day()] = "7";
  EXPECT_EQ(stored_row(run).value("notes", ""), "Kick") << run.data.dump(2);
  EXPECT_EQ(stored_row(run)["days"], days) << run.data.dump(2);
}

TEST(Closing, WithAutosaveOffTheWindowAsksCancelKeepsItAndSaveStoresTheWeekThenCloses) {
  REQUIRE_WINDOW_ENVIRONMENT();
  const Launch run = closing_launch("close-asks", "close_asks.js", /*auto_save=*/false);
  ASSERT_CLOSED_BY_ITSELF(run);
  EXPECT_ROAD_DONE(run, "asked");
  const Json questions = run.report.value("questions", Json::array());
  ASSERT_EQ(questions.size(), 2u) << run.report.dump(2);
  for (const Json& question : questions) {
    expect_question(question, "Autosave is off, and the changes to this week are only in this window.");
  }
  EXPECT_EQ(run.road("asked").value("afterCancel", ""), "3");
  EXPECT_EQ(run.road("asked").value("statusAfterCancel", ""), "Edited. Unsaved changes.");
  Json days = row_days(std::nullopt);
  days[typed_day()] = "3";
  EXPECT_EQ(stored_row(run)["days"], days) << run.data.dump(2);
}

// The processes of `group` that still run; one that has ended and waits for its new parent to
// take its status counts as ended.
std::vector<pid_t> running_in_group(pid_t group) {
  std::vector<pid_t> running;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // "pid (comm) state ppid pgrp ...": the name in parentheses may hold spaces and parentheses.
    const std::string stat = testing::read_bytes(entry.path() / "stat");
    const std::size_t end = stat.rfind(')');
    if (end == std::string::npos) continue;
    char state = 0;
    long parent = 0, process_group = 0;
    if (std::sscanf(stat.c_str() + end + 1, " %c %ld %ld", &state, &parent, &process_group) != 3) continue;
    if (process_group == group && state != 'Z' && state != 'X') running.push_back(std::stoi(name));
  }
  return running;
}

// Whether every process of `group` has ended within the deadline.
bool group_ends(pid_t group, std::chrono::seconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!running_in_group(group).empty()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// Logout, shutdown or a closed terminal just after typing: the window closes as its close button
// closes it, the hours typed are in the data file, and nothing was asked. A logout and a
// terminal's Ctrl+C or close signal the web processes too, at the same moment: they outlive it
// until the program has taken the page's edits, and end with the program.
TEST(Closing, TheEndOfTheSessionClosesTheWindowAndTheTypedHoursAreInTheDataFile) {
  REQUIRE_WINDOW_ENVIRONMENT();
  struct Case {
    const char* signal;
    bool auto_save;
    bool whole_group;
  };
  // With autosave off the hours are only in the window: they are saved as the question's "Save"
  // would save them. With autosave on the signal comes while the autosave still waits.
  const Case cases[] = {{"TERM", true, false}, {"HUP", true, false}, {"INT", false, false},
                        {"TERM", true, true},  {"TERM", false, true}, {"HUP", true, true},
                        {"HUP", false, true},  {"INT", true, true},  {"INT", false, true}};
  for (const Case& c : cases) {
    const std::string name = std::string(c.signal) + (c.auto_save ? "-autosave" : "") + (c.whole_group ? "-group" : "");
    SCOPED_TRACE(name);
    const std::string step = c.whole_group ? "//@signal-group " : "//@signal ";
    const Launch run = closing_launch("session-end-" + name, "session_end.js", c.auto_save, step + c.signal + "\n");
    ASSERT_CLOSED_BY_ITSELF(run);
    EXPECT_ROAD_DONE(run, "ended");
    EXPECT_FALSE(run.report.contains("questions")) << run.report.dump(2);
    Json days = row_days(std::nullopt);
    days[typed_day()] = "6";
    EXPECT_EQ(stored_row(run)["days"], days) << run.data.dump(2);
    if (c.whole_group) {
      ASSERT_TRUE(run.report.contains("processGroup")) << run.report.dump(2);
      EXPECT_TRUE(group_ends(run.report["processGroup"].get<pid_t>(), std::chrono::seconds(30)))
          << "still running: " << Json(running_in_group(run.report["processGroup"].get<pid_t>()));
    }
  }
}

// A desktop entry of the test's own, the default application of web addresses and CSV files: each
// start of it notes how its process holds signals, in a file "opened.<pid>" of the home.
void prepare_test_opener(const testing::TempFolder& home) {
  // Read by the shell itself before it starts anything: a shell holds every signal back for a
  // moment while it starts a command.
  const std::string opener = home.write("opener.sh",
                                        "#!/bin/sh\n"
                                        "while IFS= read -r line; do\n"
                                        "  case \"$line\" in SigBlk:*) note=\"$line\" ;; esac\n"
                                        "done < /proc/self/status\n"
                                        "printf '%s\\n' \"$note\" > \"$HOME/opening.$$\"\n"
                                        "mv \"$HOME/opening.$$\" \"$HOME/opened.$$\"\n");
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  home.write("data/applications/tallyvane-test-opener.desktop",
             "[Desktop Entry]\nType=Application\nName=Test opener\nNoDisplay=true\nExec=" + opener +
                 " %u\nMimeType=x-scheme-handler/https;text/csv;\n");
  home.write("config/mimeapps.list",
             "[Default Applications]\nx-scheme-handler/https=tallyvane-test-opener.desktop\n"
             "text/csv=tallyvane-test-opener.desktop\n");
}

// What the test opener noted, once `count` starts have noted it (nothing past the deadline).
std::vector<std::string> opener_notes(const testing::TempFolder& home, std::size_t count) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    std::vector<std::string> notes;
    for (const auto& entry : std::filesystem::directory_iterator(home.path())) {
      if (entry.path().filename().string().rfind("opened.", 0) == 0) notes.push_back(testing::read_bytes(entry.path()));
    }
    if (notes.size() >= count || std::chrono::steady_clock::now() > end) return notes;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// The program holds the end-of-session signals back, for its web processes; a program it has the
// desktop start for the user must end with the session as any other, so it holds none of them.
TEST(OpenedPrograms, AProgramTheDesktopStartsForTheUserHoldsNoSignalOfTheSessionsEnd) {
  REQUIRE_WINDOW_ENVIRONMENT();
  const Launch run = launch("opened", {"opened_programs.js"}, Json{{"today", iso(Today{}.day)}},
                            [](const testing::TempFolder& home) {
                              Json settings = prepared_settings();
                              settings["export_folder"] = home / "exports";
                              home.write("data/tallyvane/tallyvane_data.json", prepared_data().dump(2));
                              home.write("config/tallyvane/tallyvane_config.json", settings.dump(2));
                              prepare_test_opener(home);
                            });
  ASSERT_LAUNCHED(run);
  EXPECT_ROAD_DONE(run, "opened");
  const std::vector<std::string> notes = opener_notes(*run.home, 2);
  ASSERT_EQ(notes.size(), 2u) << "the desktop started the test opener " << notes.size() << " times";
  for (const std::string& note : notes) {
    SCOPED_TRACE(note);
    unsigned long long blocked = 0;
    ASSERT_EQ(std::sscanf(note.c_str(), "SigBlk: %llx", &blocked), 1);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) EXPECT_EQ(blocked & (1ull << (signal - 1)), 0u) << signal;
  }
}

TEST(TypedHours, AClockTimeIsStoredAsMinutesAndANegativeValueStaysMarkedAndIsNeverSaved) {
  REQUIRE_WINDOW_ENVIRONMENT();
  const Launch run = closing_launch("typed-hours", "typed_hours.js", /*auto_save=*/true);
  ASSERT_CLOSED_BY_ITSELF(run);
  EXPECT_ROAD_DONE(run, "hours");
  const Json& hours = run.road("hours");
  EXPECT_EQ(hours.value("clock", ""), "15m");
  EXPECT_EQ(hours.value("focusMovedOn", false), true);
  EXPECT_EQ(hours.value("negative", ""), "-2");
  EXPECT_EQ(hours.value("reason", ""), "-2 is not hours");
  EXPECT_EQ(hours.value("reasonShown", false), true);
  const std::string held = "1 day cell does not read as hours and was not saved: correct it or undo.";
  EXPECT_EQ(hours.value("status", ""), held);
  // Five hours today and the quarter hour; the negative text counts for nothing.
  EXPECT_EQ(hours.value("weekTotal", ""), "5h 15m");
  // Closing would lose the marked text, so the window asked; "Close without saving" closed it.
  const Json questions = run.report.value("questions", Json::array());
  ASSERT_EQ(questions.size(), 1u) << run.report.dump(2);
  expect_question(questions[0], held);
  Json days = row_days(std::nullopt);
  days[typed_day()] = "15m";
  EXPECT_EQ(stored_row(run)["days"], days) << run.data.dump(2);
}

}  // namespace
}  // namespace tv
