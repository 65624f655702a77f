// Week reads and writes, and copying last week's client rows.
#include "retainer/ledger/weeks.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "test_support/ledger_test_support.h"
#include "retainer/ledger/data_store.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const TimePoint kNow = std::chrono::sys_days(std::chrono::year{2024} / 3 / 11) + 9h;

RowData row(std::string id, std::string name, std::string project = "", std::string notes = "",
            std::array<std::string, 7> days = {}) {
  return RowData{std::move(id), std::move(name), std::move(project), std::move(notes), std::move(days)};
}

class WeeksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = DataStore::load(clock_);
    ASSERT_TRUE(store_.save().ok());
  }
  std::string file_bytes() const { return ledger_testing::read_bytes(home_.data_file()); }
  // The week as the file holds it.
  WeekRows stored(const std::string& key) const {
    return get_week(DataStore::load_file(home_.data_file().string(), clock_), key);
  }

  ledger_testing::DataHome home_;
  FixedClock clock_{kNow};
  DataStore store_;
};

TEST_F(WeeksTest, GetWeekOfAnUnknownKeyIsEmptyAndAddsNothing) {
  EXPECT_TRUE(get_week(store_, "2024-03-11").empty());
  EXPECT_TRUE(get_week(store_, "not a date").empty());
  EXPECT_TRUE(store_.data.weeks.empty());
}

TEST_F(WeeksTest, SetWeekKeepsRowsThatNameAClientAndTrimsTheirTexts) {
  const WeekRows sent = {
      row("c1", ""),
      row("", "  Acme ", " Site ", " note ", {"  2h ", "", "", "", "", "", " "}),
      row("", "   ", "P", "", {"8", "", "", "", "", "", ""}),
      row(" ", ""),
      row("", "\u00A0Beta\u3000"),
  };
  ASSERT_TRUE(set_week(store_, "2024-03-11", sent).ok());
  const WeekRows want = {
      row("c1", ""),
      row("", "Acme", "Site", "note", {"  2h ", "", "", "", "", "", " "}),
      row(" ", ""),
      row("", "Beta"),
  };
  EXPECT_EQ(get_week(store_, "2024-03-11"), want);
  EXPECT_EQ(stored("2024-03-11"), want);

  // The whole list is replaced; an empty list is stored as one.
  ASSERT_TRUE(set_week(store_, "2024-03-11", {}).ok());
  ASSERT_EQ(store_.data.weeks.count("2024-03-11"), 1u);
  EXPECT_TRUE(get_week(store_, "2024-03-11").empty());
  EXPECT_NE(file_bytes().find("\"2024-03-11\": []"), std::string::npos) << file_bytes();
}

TEST_F(WeeksTest, SetWeekTakesAnyKeyAsItIs) {
  ASSERT_TRUE(set_week(store_, " week one ", {row("c1", "A")}).ok());
  EXPECT_EQ(stored(" week one ").size(), 1u);
}

TEST_F(WeeksTest, FailedSaveLeavesTheWeeksAsTheyWere) {
  ASSERT_TRUE(set_week(store_, "2024-03-04", {row("c1", "A")}).ok());
  const auto before = store_.data.weeks;
  home_.block_saves();
  for (const char* key : {"2024-03-11", "2024-03-04"}) {
    auto failed = set_week(store_, key, {row("c2", "B"), row("c3", "C")});
    ASSERT_FALSE(failed.ok());
    EXPECT_NE(failed.error().find("(os error "), std::string::npos) << failed.error();
    EXPECT_EQ(store_.data.weeks, before) << key;
  }
  auto copied = copy_last_week(store_, "2024-03-11");
  ASSERT_FALSE(copied.ok());
  EXPECT_EQ(store_.data.weeks, before);
}

TEST_F(WeeksTest, CopyReadsTheWeekSevenDaysEarlier) {
  const std::pair<const char*, const char*> cases[] = {
      {"2024-03-11", "2024-03-04"},
      {"2024-01-01", "2023-12-25"},
      {"2024-03-04", "2024-02-26"},
      {"2024-03-01", "2024-02-23"},
  };
  for (const auto& [key, previous] : cases) {
    SCOPED_TRACE(key);
    store_.data.weeks.clear();
    store_.data.weeks[previous] = {row("c1", "Acme", "Site")};
    auto copied = copy_last_week(store_, key);
    ASSERT_TRUE(copied.ok()) << copied.error();
    EXPECT_EQ(*copied, (WeekRows{row("c1", "Acme", "Site")}));
    EXPECT_EQ(stored(key), *copied);
  }
}

TEST_F(WeeksTest, CopyAddsOnlyTheClientRowsTheWeekLacks) {
  store_.data.weeks["2024-03-04"] = {
      row("c1", "Acme", "Site", "last week's note", {"8", "", "", "", "", "", ""}),
      row("c2", "Beta", "Web", "n", {"1", "2", "", "", "", "", ""}),
      row("c3", "X", "Y"),
      row("c3", "X", "Y"),
      row("c1", "Acme", "site"),
      row("c1", "Acme:Site", ""),
  };
  const RowData current = row("c1", "Acme", "Site", "this week", {"", "3", "", "", "", "", ""});
  store_.data.weeks["2024-03-11"] = {current};

  auto copied = copy_last_week(store_, "2024-03-11");
  ASSERT_TRUE(copied.ok()) << copied.error();
  const WeekRows want = {
      current,           row("c2", "Beta", "Web"), row("c3", "X", "Y"), row("c3", "X", "Y"),
      row("c1", "Acme", "site"), row("c1", "Acme:Site", ""),
  };
  EXPECT_EQ(*copied, want);
  EXPECT_EQ(stored("2024-03-11"), want);
}

TEST_F(WeeksTest, CopyWithoutAPreviousWeekStillStoresTheWeek) {
  auto copied = copy_last_week(store_, "2024-03-11");
  ASSERT_TRUE(copied.ok()) << copied.error();
  EXPECT_TRUE(copied->empty());
  ASSERT_EQ(DataStore::load(clock_).data.weeks.count("2024-03-11"), 1u);
}

TEST_F(WeeksTest, CopyAnswersTheRowsAsBuiltBeforeTheyAreCleaned) {
  // Only a data file written elsewhere can hold a row that a save would drop.
  store_.data.weeks["2024-03-11"] = {row("", " "), row("c1", " Acme ")};
  auto copied = copy_last_week(store_, "2024-03-11");
  ASSERT_TRUE(copied.ok()) << copied.error();
  EXPECT_EQ(*copied, (WeekRows{row("", " "), row("c1", " Acme ")}));
  EXPECT_EQ(get_week(store_, "2024-03-11"), (WeekRows{row("c1", "Acme")}));
}

TEST_F(WeeksTest, CopyOfAKeyThatIsNoDateChangesNothing) {
  store_.data.weeks["2024-03-04"] = {row("c1", "Acme")};
  ASSERT_TRUE(store_.save().ok());
  const std::string before = file_bytes();
  const auto mtime = fs::last_write_time(home_.data_file());
  const std::pair<const char*, const char*> cases[] = {
      {"2024-13-01", "input is out of range"},
      {"2024-02-30", "input is out of range"},
      {"2023-02-29", "input is out of range"},
      {"0000-01-03", "input is out of range"},
      {"2024-03", "premature end of input"},
      {"", "premature end of input"},
      {"2024/03/11", "input contains invalid characters"},
      {"x024-03-11", "input contains invalid characters"},
      {"2024-3-11", "input contains invalid characters"},
      {" 2024-03-11", "input contains invalid characters"},
      {"2024-03-11x", "trailing input"},
      {"2024-03-11T00", "trailing input"},
  };
  for (const auto& [key, error] : cases) {
    SCOPED_TRACE(key);
    auto copied = copy_last_week(store_, key);
    ASSERT_FALSE(copied.ok());
    EXPECT_EQ(copied.error(), error);
    EXPECT_EQ(store_.data.weeks.size(), 1u);
    EXPECT_EQ(file_bytes(), before);
    EXPECT_EQ(fs::last_write_time(home_.data_file()), mtime);
  }
}

}  // namespace
}  // namespace tv
