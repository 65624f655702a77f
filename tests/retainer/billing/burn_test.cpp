// Burn summaries: the month and its as-of date, used hours, the verdicts and the JSON form.
#include "retainer/billing/burn.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "test_support/billing_test_support.h"
#include "support/numbers.h"

namespace tv {
namespace {

using namespace std::chrono_literals;
using billing_testing::at;
using billing_testing::client;

TEST(BurnSummaries, MonthAndAsOfDate) {
  struct Case {
    TimePoint now;
    std::string reference;
    std::string start, end;
    std::int64_t days_remaining;
    double expected;
  };
  const Case cases[] = {
      {at(2026, 2, 10, 9h), "2026-02-15", "2026-02-01", "2026-02-28", 18, 35.714285714285715},
      // A month that is over counts up to the reference date, not to its end.
      {at(2026, 3, 5, 9h), "2026-02-15", "2026-02-01", "2026-02-28", 13, 53.57142857142857},
      {at(2026, 3, 5, 9h), "2026-02-01", "2026-02-01", "2026-02-28", 27, 3.571428571428571},
      {at(2026, 3, 1, 0h), "2026-02-28", "2026-02-01", "2026-02-28", 0, 100},
      {at(2024, 2, 29, 23h + 59min), "2024-02-29", "2024-02-01", "2024-02-29", 0, 100},
      {at(2026, 12, 31, 12h), "2026-12-05", "2026-12-01", "2026-12-31", 0, 100},
      {at(2026, 1, 1, 0h), "2026-01-20", "2026-01-01", "2026-01-31", 30, 3.225806451612903},
      // A future month, likewise.
      {at(2026, 3, 5, 9h), "2026-04-10", "2026-04-01", "2026-04-30", 20, 10.0 / 30.0 * 100.0},
  };
  DataStore store;
  store.data.clients = {client("c1", "Acme", "hourly", 100, 0, 10)};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reference + " seen on " + format_rfc3339(c.now));
    const FixedClock clock(c.now);
    const auto list = burn_summaries(store, c.reference, clock);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].periodStart, c.start);
    EXPECT_EQ(list[0].periodEnd, c.end);
    EXPECT_EQ(list[0].daysRemaining, c.days_remaining);
    EXPECT_EQ(list[0].expectedBurnPercent, c.expected);  // exactly: divided first, then scaled
  }
}

TEST(BurnSummaries, AReferenceThatIsNoDateGivesNoSummaries) {
  DataStore store;
  store.data.clients = {client("c1", "Acme", "hourly", 100, 0, 10)};
  const FixedClock clock(at(2026, 2, 10));
  for (const char* reference : {"2026-13-01", "2026-02-30", "", "2026-02", "15.02.2026"}) {
    SCOPED_TRACE(reference);
    EXPECT_TRUE(burn_summaries(store, reference, clock).empty());
  }
}

TEST(BurnSummaries, VerdictsAndAmounts) {
  struct Case {
    const char* name;
    double included, used, warning, expected, rate;
    double overage, remaining, burn, amount;
    const char* status;
    const char* pace;
  };
  const Case cases[] = {
      {"over the retainer", 10, 12, 80, 35.714285714285715, 150, 2, 0, 120, 300, "over", "ahead"},
      {"hourly client with hours", 0, 3, 80, 35.714285714285715, 150, 3, 0, 0, 450, "over", "ahead"},
      {"nothing included, nothing used", 0, 0, 80, 35.714285714285715, 150, 0, 0, 0, 0, "healthy", "behind"},
      {"no warning threshold", 0, 0, 0, 35.714285714285715, 150, 0, 0, 0, 0, "atRisk", "behind"},
      {"burn at the threshold", 10, 8, 80, 75, 150, 0, 2, 80, 0, "atRisk", "onTrack"},
      {"burn just under the threshold", 10, 7.5, 80, 75, 150, 0, 2.5, 75, 0, "healthy", "onTrack"},
      {"exactly 10 points ahead", 10, 5, 80, 40, 150, 0, 5, 50, 0, "healthy", "onTrack"},
      {"exactly 10 points behind", 10, 2.5, 80, 35, 150, 0, 7.5, 25, 0, "healthy", "onTrack"},
      {"more than 10 ahead", 10, 6, 80, 40, 150, 0, 4, 60, 0, "healthy", "ahead"},
      {"more than 10 behind", 10, 2, 80, 35, 150, 0, 8, 20, 0, "healthy", "behind"},
      {"negative rate is not clamped", 10, 12, 80, 50, -10, 2, 0, 120, -20, "over", "ahead"},
  };
  const MonthBounds feb{make_date(2026, 2, 1), make_date(2026, 2, 28)};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DataStore store;
    Client cl = client("c1", "Acme", "retainerPlusOverage", c.rate, 1000, c.included);
    cl.warningPercent = c.warning;
    store.data.weeks["2026-02-02"] = {RowData{"c1", "Acme", "Site", "", {format_fixed(c.used, 2)}}};
    const BurnSummary s = burn_summary_for_client(store, cl, feb, c.expected, 13);
    EXPECT_EQ(s.usedHours, c.used);
    EXPECT_EQ(s.includedHours, c.included);
    EXPECT_EQ(s.overageHours, c.overage);
    EXPECT_EQ(s.remainingHours, c.remaining);
    EXPECT_EQ(s.burnPercent, c.burn);
    EXPECT_EQ(s.paceDeltaPercent, c.burn - c.expected);
    EXPECT_EQ(s.overageAmount, c.amount);
    EXPECT_EQ(s.status, c.status);
    EXPECT_EQ(s.paceStatus, c.pace);
    EXPECT_EQ(s.daysRemaining, 13);
    EXPECT_EQ(s.expectedBurnPercent, c.expected);
  }
}

TEST(BurnSummaries, HoursCountInWholeMinutesAndTheOverageAmountInCents) {
  struct Case {
    const char* cell;
    double included, rate;
    double used_minutes, overage_minutes, remaining_minutes, amount;
  };
  const Case cases[] = {
      {"1.33", 0, 150, 80, 80, 0, 200},         // 1.33 hours are 80 whole minutes
      {"2h 10m", 2, 125, 130, 10, 0, 20.83},    // 20.8333 rounded once to cents
      {"3.33", 3.33, 100, 200, 0, 0, 0},        // both sides are 200 minutes: nothing over
      {"1.5", 3.33, 100, 90, 0, 110, 0},
      {"2h 30m", 0, 999.99, 150, 150, 0, 2499.98},  // 2,499.975: the half to the even cent
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    DataStore store;
    const Client cl = client("c1", "Acme", "retainerPlusOverage", c.rate, 1000, c.included);
    store.data.weeks["2026-02-02"] = {RowData{"c1", "Acme", "Site", "", {c.cell}}};
    const BurnSummary s = burn_summary_for_client(store, cl, {make_date(2026, 2, 1), make_date(2026, 2, 28)}, 50, 0);
    EXPECT_EQ(s.usedHours, c.used_minutes / 60);
    EXPECT_EQ(s.overageHours, c.overage_minutes / 60);
    EXPECT_EQ(s.remainingHours, c.remaining_minutes / 60);
    EXPECT_EQ(s.overageAmount, c.amount);
  }
  // An hourly client is over by every hour and billed line by line: twice 10 minutes at 125 is
  // 20.83 + 20.83, what its invoice's subtotal says, not 41.67 for the 20 minutes at once.
  DataStore store;
  store.data.weeks["2026-02-02"] = {RowData{"c1", "Acme", "Site", "", {"10m", "10m"}}};
  const BurnSummary hourly = burn_summary_for_client(store, client("c1", "Acme", "hourly", 125, 0, 0),
                                                     {make_date(2026, 2, 1), make_date(2026, 2, 28)}, 50, 0);
  EXPECT_EQ(hourly.overageAmount, 41.66);
  // Included hours change nothing of what an hourly invoice bills: 13 + 0.5 + 1.25 hours at
  // 95.50 are its lines' 1,408.63, not 14.75 hours at once (1,408.62), nor an overage of none.
  store.data.weeks["2026-02-02"] = {RowData{"c1", "Acme", "Site", "", {"13", "0.5", "1.25"}}};
  for (const double included : {0.0, 20.0, 10.0}) {
    SCOPED_TRACE(included);
    const BurnSummary s = burn_summary_for_client(store, client("c1", "Acme", "hourly", 95.5, 0, included),
                                                  {make_date(2026, 2, 1), make_date(2026, 2, 28)}, 50, 0);
    EXPECT_EQ(s.overageAmount, 1408.63);
    EXPECT_EQ(s.overageHours, std::max(14.75 - included, 0.0));
  }
}

TEST(BurnSummaries, IncludedHoursAreRetainerAndRollover) {
  DataStore store;
  Client cl = client("c1", "Acme", "retainerFlat", 100, 1000, 10);
  cl.rolloverHours = 2.5;
  store.data.weeks["2026-02-02"] = {RowData{"c1", "Acme", "", "", {"12.5"}}};
  const BurnSummary s = burn_summary_for_client(store, cl, {make_date(2026, 2, 1), make_date(2026, 2, 28)}, 50, 0);
  EXPECT_EQ(s.includedHours, 12.5);
  EXPECT_EQ(s.overageHours, 0);
  EXPECT_EQ(s.burnPercent, 100);
  EXPECT_EQ(s.status, "atRisk");
}

// One ledger whose rows reach the client in every way that must or must not count.
class UsedHoursTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Client asleep = client("c0", "Asleep", "hourly", 100, 0, 0, /*active=*/false);
    store_.data.clients = {client("c2", "Beta", "hourly", 100, 0, 0), asleep,
                           client("c1", "Acme", "retainerPlusOverage", 150, 2000, 10)};
    auto& weeks = store_.data.weeks;
    // A week that straddles January and February: only its last cell is in February.
    weeks["2026-01-26"] = {RowData{"c1", "Acme", "Site", "", {"1", "1", "1", "1", "1", "1", "1"}}};
    weeks["2026-02-02"] = {
        RowData{"c1", "Acme", "Site", "", {"2h", "", "1h 30m", "45m", "", "", ""}},
        RowData{"C1", "Acme", "Site", "", {"10", "", "", "", "", "", ""}},       // id differs in case only
        RowData{"c1", "Renamed", "Other", "", {"", "0.5", "", "", "", "", ""}},  // other name, same id
        RowData{"c1", "Acme", "Site", "", {"", "-2", "25", "", "", "", ""}},     // no hours: counted as none
        RowData{"c0", "Asleep", "", "", {"5", "", "", "", "", "", ""}},
    };
    weeks["week1"] = {RowData{"c1", "Acme", "Site", "", {"40", "40", "40", "40", "40", "40", "40"}}};
    // The last week of February runs into March.
    weeks["2026-02-23"] = {RowData{"c1", "Acme", "Site", "", {"1", "", "", "", "", "3", "8"}}};
  }
  DataStore store_;
};

TEST_F(UsedHoursTest, CountsTheClientsCellsInsideTheRange) {
  struct Case {
    Date from, to;
    double want;
  };
  const Case cases[] = {
      // 1 (Feb 1) + 2 + 1.5 + 0.75 + 0.5 + 1 + 3 (Feb 28) = 9.75
      {make_date(2026, 2, 1), make_date(2026, 2, 28), 9.75},
      {make_date(2026, 1, 1), make_date(2026, 1, 31), 6},
      {make_date(2026, 3, 1), make_date(2026, 3, 31), 8},
      {make_date(2026, 2, 3), make_date(2026, 2, 4), 2},  // both ends included
      {make_date(2026, 5, 1), make_date(2026, 5, 31), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(format_date(c.from) + ".." + format_date(c.to));
    EXPECT_DOUBLE_EQ(used_hours_for_client(store_, "c1", c.from, c.to), c.want);
  }
  EXPECT_EQ(used_hours_for_client(store_, "C1", make_date(2026, 2, 1), make_date(2026, 2, 28)), 10);
}

TEST_F(UsedHoursTest, OneSummaryPerActiveClientInClientOrder) {
  const FixedClock clock(at(2026, 2, 10, 9h));
  const auto list = burn_summaries(store_, "2026-02-15", clock);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].clientId, "c2");
  EXPECT_EQ(list[0].usedHours, 0);
  EXPECT_EQ(list[1].clientId, "c1");
  EXPECT_EQ(list[1].clientName, "Acme");
  EXPECT_EQ(list[1].project, "Site");
  EXPECT_DOUBLE_EQ(list[1].usedHours, 9.75);
  EXPECT_EQ(list[1].status, "atRisk");  // 9.75 of 10 included hours

  DataStore none;
  none.data.clients = {client("c0", "Asleep", "hourly", 1, 0, 0, false)};
  EXPECT_TRUE(burn_summaries(none, "2026-02-15", clock).empty());
}

TEST(BurnSummarySerialize, CompactWithKeysInOrder) {
  BurnSummary s{"c1", "Acme \"A\"", "Site", "2026-02-01", "2026-02-28", 13, 10, 12, 0, 2, 300, 120,
                53.57142857142857, 66.42857142857143, "ahead", "over"};
  EXPECT_EQ(s.serialize(),
            R"({"clientId":"c1","clientName":"Acme \"A\"","project":"Site","periodStart":"2026-02-01",)"
            R"("periodEnd":"2026-02-28","daysRemaining":13,"includedHours":10.0,"usedHours":12.0,)"
            R"("remainingHours":0.0,"overageHours":2.0,"overageAmount":300.0,"burnPercent":120.0,)"
            R"("expectedBurnPercent":53.57142857142857,"paceDeltaPercent":66.42857142857143,)"
            R"("paceStatus":"ahead","status":"over"})");
}

TEST(BurnSummarySerialize, NumbersThatAreNotFiniteBecomeNull) {
  BurnSummary s;
  s.usedHours = std::numeric_limits<double>::infinity();
  s.overageAmount = std::numeric_limits<double>::quiet_NaN();
  s.burnPercent = 1e21;
  const auto j = nlohmann::json::parse(s.serialize());
  EXPECT_TRUE(j["usedHours"].is_null());
  EXPECT_TRUE(j["overageAmount"].is_null());
  EXPECT_EQ(j["burnPercent"].get<double>(), 1e21);
  EXPECT_EQ(j["daysRemaining"].get<std::int64_t>(), 0);
  EXPECT_EQ(j.size(), 16u);
}

}  // namespace
}  // namespace tv
