// The week-start migration: where cells land, how rows join and cells merge, and that no
// recorded hours are lost.
#include "retainer/ledger/week_start.h"

#include <filesystem>

#include <fmt/format.h>

#include <gtest/gtest.h>

#include "test_support/ledger_test_support.h"
#include "retainer/ledger/data_store.h"
#include "retainer/ledger/hours.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const TimePoint kNow = std::chrono::sys_days(std::chrono::year{2024} / 3 / 11) + 9h;
constexpr std::uint8_t kSunday = 0, kMonday = 1, kSaturday = 6;

RowData row(std::string id, std::string name, std::string project = "", std::string notes = "",
            std::array<std::string, 7> days = {}) {
  return RowData{std::move(id), std::move(name), std::move(project), std::move(notes), std::move(days)};
}

using Weeks = std::map<std::string, WeekRows>;

class WeekStartTest : public ::testing::Test {
 protected:
  void SetUp() override { store_ = DataStore::load(clock_); }
  Weeks migrate(Weeks weeks, std::uint8_t first_day) {
    store_.data.weeks = std::move(weeks);
    auto st = migrate_week_start(store_, first_day);
    EXPECT_TRUE(st.ok()) << st.error();
    EXPECT_EQ(DataStore::load_file(home_.data_file().string(), clock_).data.weeks, store_.data.weeks);
    return store_.data.weeks;
  }

  ledger_testing::DataHome home_;
  FixedClock clock_{kNow};
  DataStore store_;
};

TEST_F(WeekStartTest, MondayToSundayAndBack) {
  const Weeks monday_weeks = {{"2024-03-11", {row("c1", "Acme", "Site", "n", {"2", "", "", "", "", "", "1"})}}};
  const Weeks sunday_weeks = migrate(monday_weeks, kSunday);
  EXPECT_EQ(sunday_weeks, (Weeks{
                              {"2024-03-10", {row("c1", "Acme", "Site", "n", {"", "2", "", "", "", "", ""})}},
                              {"2024-03-17", {row("c1", "Acme", "Site", "n", {"1", "", "", "", "", "", ""})}},
                          }));
  EXPECT_EQ(migrate(sunday_weeks, kMonday), monday_weeks);
}

TEST_F(WeekStartTest, SundayToSaturdayMovesEveryCellOneDayOn) {
  const Weeks sunday_weeks = {{"2024-03-10", {row("c1", "A", "", "", {"a", "b", "c", "d", "e", "f", "g"})}}};
  EXPECT_EQ(migrate(sunday_weeks, kSaturday), (Weeks{
                                                  {"2024-03-09", {row("c1", "A", "", "", {"", "a", "b", "c", "d", "e", "f"})}},
                                                  {"2024-03-16", {row("c1", "A", "", "", {"g", "", "", "", "", "", ""})}},
                                              }));
  EXPECT_EQ(migrate(sunday_weeks, 9), migrate(sunday_weeks, kSaturday));
}

TEST_F(WeekStartTest, RowsJoinByClientProjectAndNotes) {
  const Weeks weeks = {
      {"2024-03-11",
       {
           row("c1", "Acme", "Site", "", {"1h", " 2h ", "", "", "", "", ""}),
           row("c1", "Acme", "Site", "", {"30m", "", "", "", "", "", ""}),
           row("c1", "Acme", "Site", "other note", {"1", "", "", "", "", "", ""}),
           row("c1", "Acme", "A:B", "", {"1", "", "", "", "", "", ""}),
           row("c1", "Acme", "A", "B:", {"2", "", "", "", "", "", ""}),
       }},
  };
  EXPECT_EQ(migrate(weeks, kMonday), (Weeks{{"2024-03-11",
                                             {
                                                 row("c1", "Acme", "Site", "", {"1h 30m", "2h", "", "", "", "", ""}),
                                                 row("c1", "Acme", "Site", "other note", {"1", "", "", "", "", "", ""}),
                                                 row("c1", "Acme", "A:B", "", {"1", "", "", "", "", "", ""}),
                                                 row("c1", "Acme", "A", "B:", {"2", "", "", "", "", "", ""}),
                                             }}}));
}

TEST_F(WeekStartTest, CellsMeetingInOnePlaceMergeOneAfterAnother) {
  // Three weeks whose cells all fall on Sunday 2024-03-17 when weeks start on Sunday.
  const Weeks weeks = {
      {"2024-03-11", {row("c1", "A", "", "", {"", "", "", "", "", "", "1"})}},
      {"2024-03-12", {row("c1", "A", "", "", {"", "", "", "", "", "-1", ""})}},
      {"2024-03-13", {row("c1", "A", "", "", {"", "", "", "", "2", "", ""})}},
  };
  // "-1" is no hours, so it adds nothing.
  EXPECT_EQ(migrate(weeks, kSunday), (Weeks{{"2024-03-17", {row("c1", "A", "", "", {"3h", "", "", "", "", "", ""})}}}));
}

// Every day cell holds at most a day's hours; a merge past them would write a cell that counts
// for nothing, and those hours would be gone from the burn and the invoice.
TEST_F(WeekStartTest, CellsWhoseSumPassesADayStayInRowsOfTheirOwn) {
  using Days = std::array<std::string, 7>;
  const auto on_sunday = [](const char* text) { return Days{text, "", "", "", "", "", ""}; };
  struct Case {
    std::vector<const char*> cells;  // in the order they reach Sunday 2024-03-17
    std::vector<Days> want;          // the rows of c1 in week 2024-03-17
  };
  const Case cases[] = {
      {{"20h", "10h"}, {on_sunday("20h"), on_sunday("10h")}},
      {{"20h", "4h"}, {on_sunday("24h")}},
      {{"20h", "10h", "3h"}, {on_sunday("23h"), on_sunday("10h")}},
      {{"20h", "10h", "15"}, {on_sunday("20h"), on_sunday("10h"), on_sunday("15")}},
      {{"24", "30m"}, {on_sunday("24"), on_sunday("30m")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.cells));
    // Weeks that start on Monday 11, Tuesday 12 and Wednesday 13 March: their Sunday cells all
    // fall on Sunday 17 March when weeks start on Sunday.
    Weeks weeks;
    double recorded = 0.0;
    for (std::size_t i = 0; i < c.cells.size(); ++i) {
      Days days;
      days[6 - i] = c.cells[i];
      weeks[fmt::format("2024-03-1{}", 1 + i)] = {row("c1", "A", "", "", days)};
      recorded += parse_hours(c.cells[i]);
    }
    const Weeks moved = migrate(weeks, kSunday);
    ASSERT_EQ(moved.size(), 1u);
    std::vector<Days> got;
    double kept = 0.0;
    for (const RowData& r : moved.at("2024-03-17")) {
      EXPECT_EQ(r.clientId, "c1");
      got.push_back(r.days);
      for (const std::string& cell : r.days) kept += parse_hours(cell);
    }
    EXPECT_EQ(got, c.want);
    EXPECT_DOUBLE_EQ(kept, recorded);
  }
}

TEST_F(WeekStartTest, EmptyRowsEmptyWeeksAndKeysThatAreNoDates) {
  const Weeks weeks = {
      {"2024-03-11", {row("c1", "Acme", "", "", {" ", "\t", "", "", "", "", ""})}},
      {"2024-03-18", {}},
      {"foo", {row("c2", "Beta", "", "", {" 3 ", "", "", "", "", "", ""})}},
      {"bar", {}},
  };
  EXPECT_EQ(migrate(weeks, kSunday), (Weeks{
                                         {"2024-03-10", {row("c1", "Acme")}},
                                         {"foo", {row("c2", "Beta", "", "", {" 3 ", "", "", "", "", "", ""})}},
                                     }));
}

TEST_F(WeekStartTest, WeeksAtTheEdgeOfTheCalendarStayAsTheyAre) {
  const Weeks weeks = {
      {"0000-01-01", {row("c1", "A", "", "", {"1", "", "", "", "", "", ""})}},
      {"9999-12-31", {row("c1", "A", "", "", {"", "2", "", "", "", "", ""})}},
  };
  EXPECT_EQ(migrate(weeks, kMonday), weeks);
}

TEST_F(WeekStartTest, MigratingTwiceToTheSameDayChangesNothingTheSecondTime) {
  const Weeks weeks = {
      {"2024-03-04", {row("c1", "A", "P", "", {"1", "", "", "", "", "", "2h"}), row("c2", "B")}},
      {"2024-03-11", {row("c1", "A", "P", "", {"30m", " 1 ", "", "", "", "", ""}), row("c1", "A", "P")}},
  };
  const Weeks once = migrate(weeks, kSunday);
  EXPECT_EQ(migrate(once, kSunday), once);
}

TEST_F(WeekStartTest, FailedSaveReturnsTheOsTextWithTheWeeksWhereTheyWere) {
  home_.block_saves();
  const Weeks weeks = {{"2024-03-11", {row("c1", "A", "", "", {"2", "", "", "", "", "", ""})}}};
  store_.data.weeks = weeks;
  auto failed = migrate_week_start(store_, kSunday);
  ASSERT_FALSE(failed.ok());
  EXPECT_NE(failed.error().find("(os error "), std::string::npos) << failed.error();
  EXPECT_EQ(store_.data.weeks, weeks);
}

}  // namespace
}  // namespace tv
