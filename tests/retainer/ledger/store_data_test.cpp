// The data file's content: its exact layout, what reads as a data file and what does not, and
// the finiteness check that keeps a written file readable.
#include "retainer/ledger/store_data.h"

#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <filesystem>
#include <limits>

#include <gtest/gtest.h>

#include "test_support/ledger_test_support.h"
#include "support/dates.h"
#include "support/files.h"

namespace tv {
namespace {

TEST(StoreDataJson, EmptyStoreHasTheExactFileBytes) {
  EXPECT_EQ(json::to_pretty(StoreData{}), ledger_testing::golden("empty-store.json"));
}

TEST(StoreDataJson, SmallDataFileReadsAndWritesBackByteForByte) {
  const std::string file = ledger_testing::golden("small-store.json");
  auto data = json::parse_text<StoreData>(file);
  ASSERT_TRUE(data.ok()) << data.error();
  ASSERT_EQ(data->clients.size(), 1u);
  EXPECT_EQ(data->clients[0].billingAddress, "Hauptstraße 1\n10115 Berlin");
  ASSERT_EQ(data->weeks.count("2024-03-11"), 1u);
  EXPECT_EQ(data->weeks.at("2024-03-11")[0].notes, "Kick-off \"v2\"");
  ASSERT_EQ(data->invoices.size(), 1u);
  EXPECT_FALSE(data->invoices[0].paidAt.has_value());
  EXPECT_EQ(json::to_pretty(*data), file);

  auto compact = json::parse_text<StoreData>(json::to_compact(*data));
  ASSERT_TRUE(compact.ok()) << compact.error();
  EXPECT_EQ(*compact, *data);
}

struct Case {
  std::string text;
  bool loads;
  std::string error = {};  // a fragment of the message when it does not load
};

TEST(StoreDataJson, WhatReadsAsADataFile) {
  const Case cases[] = {
      {"{}", true},
      {"[]", true},
      {R"({"clients":[]})", true},
      {" \t\r\n{}\n\n", true},
      {R"([[{"id":"c1"}],{"2024-03-11":[]},[]])", true},
      {R"({"weeks":{"k":[{}],"k":[]}})", true},
      {R"({"settings":{"a":[1,2,{"b":null}]},"clients":[]})", true},
      {R"({"weeks":{"not a date":[{"clientId":"c1"}]}})", true},
      {R"({"clients":[],"clients":[]})", false, "duplicate field `clients`"},
      {"\xEF\xBB\xBF{}", false},
      {"{} x", false, "trailing characters"},
      {"{}{}", false, "trailing characters"},
      {R"([[],{},[],[]])", false, "trailing characters"},
      {R"("x")", false, "expected struct StoreData"},
      {"", false, "EOF while parsing"},
      {R"({"weeks":null})", false, "invalid type: null"},
      {R"({"weeks":{"k":null}})", false, "invalid type: null"},
      {R"({"clients":{}})", false, "expected a sequence"},
      {R"({"clients":[{"name":null}]})", false, "expected a string"},
      {R"({"x":)" + std::string(100000, '['), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    auto got = json::parse_text<StoreData>(c.text);
    EXPECT_EQ(got.ok(), c.loads) << (got.ok() ? std::string() : got.error());
    if (!got.ok() && !c.error.empty()) {
      EXPECT_NE(got.error().find(c.error), std::string::npos) << got.error();
    }
  }
}

TEST(StoreDataJson, ArrayFormAndRepeatedWeekKeys) {
  auto array = json::parse_text<StoreData>(R"([[{"id":"c1"}],{"2024-03-11":[]},[]])");
  ASSERT_TRUE(array.ok()) << array.error();
  EXPECT_EQ(array->clients.size(), 1u);
  EXPECT_EQ(array->weeks.size(), 1u);

  auto repeated = json::parse_text<StoreData>(R"({"weeks":{"k":[{}],"k":[]}})");
  ASSERT_TRUE(repeated.ok()) << repeated.error();
  ASSERT_EQ(repeated->weeks.count("k"), 1u);
  EXPECT_TRUE(repeated->weeks.at("k").empty());
}

TEST(StoreDataJson, FindsTheNumberThatWouldMakeTheFileUnreadable) {
  StoreData data;
  EXPECT_FALSE(find_non_finite(data));
  data.clients.push_back(Client{.id = "c1"});
  data.invoices.push_back(InvoiceRecord{.clientId = "c1", .month = "2024-03-01"});
  EXPECT_FALSE(find_non_finite(data));

  StoreData bad_client = data;
  bad_client.clients[0].warningPercent = std::numeric_limits<double>::infinity();
  EXPECT_EQ(find_non_finite(bad_client), "client c1 warningPercent");

  StoreData bad_invoice = data;
  bad_invoice.invoices[0].amountDue = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(find_non_finite(bad_invoice), "invoice c1 2024-03-01 amountDue");
}

// The saved file holds the bytes of data_file_text, also for a ledger much larger than one
// piece of the writer; a store that would write a number that is not finite leaves the file as
// it was.
TEST(StoreDataJson, TheSavedFileHoldsTheDataFileText) {
  const std::string path = ::testing::TempDir() + "tallyvane-store-data-test.json";
  StoreData data;
  data.clients.push_back(Client{.id = "c1", .name = "Acme \"North\""});
  for (int w = 0; w < 600; ++w) {
    data.weeks[format_date(add_days(make_date(2024, 1, 1), 7LL * w))] = {
        RowData{"c1", "Acme", "Site", "notes\n" + std::to_string(w), {"1h 30m", "2", "", "", "", "", "45m"}}};
  }
  const auto written = write_data_file(path, data);
  ASSERT_TRUE(written.ok());
  auto text = data_file_text(data);
  ASSERT_TRUE(text.ok());
  ASSERT_GT(text->size(), 150'000u);
  EXPECT_EQ(ledger_testing::read_bytes(path), *text);
  // The digest of what went out piece by piece is that of the whole text.
  EXPECT_EQ(*written, digest_of(*text));

  StoreData bad = data;
  bad.clients[0].hourlyRate = std::numeric_limits<double>::infinity();
  const auto refused = write_data_file(path, bad);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Cannot write the ledger: client c1 hourlyRate is not a finite number");
  EXPECT_EQ(ledger_testing::read_bytes(path), *text);
  std::remove(path.c_str());
}

// Nothing is written that the reader, held to the same bound, would refuse: a text one byte
// longer than the bound leaves the file as it was, and the refusal names both sizes.
TEST(StoreDataJson, ATextPastTheReadersBoundIsNeverWritten) {
  const std::string path = ::testing::TempDir() + "tallyvane-store-data-bound-test.json";
  StoreData data;
  for (int w = 0; w < 600; ++w) {
    data.weeks[format_date(add_days(make_date(2024, 1, 1), 7LL * w))] = {
        RowData{"c1", "Acme", "Site", "notes " + std::to_string(w), {"1h 30m", "2", "", "", "", "", "45m"}}};
  }
  const auto text = data_file_text(data);
  ASSERT_TRUE(text.ok());
  ASSERT_TRUE(write_data_file(path, StoreData{}).ok());

  const auto refused = write_data_file(path, data, text->size() - 1);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "The ledger would take " + size_text(text->size()) + " on disk, more than the " +
                                 size_text(text->size() - 1) + " Tallyvane can read back; nothing was saved.");
  EXPECT_EQ(ledger_testing::read_bytes(path), ledger_testing::golden("empty-store.json"));
  EXPECT_TRUE(temp_files_of(path).empty());

  ASSERT_TRUE(write_data_file(path, data, text->size()).ok());
  EXPECT_TRUE(read_text_file(path, text->size()).ok());
  std::remove(path.c_str());
}


// A ledger long enough that its weeks and invoice records are written, and its weeks read, in
// stretches on several threads: rows with texts that need escapes, a few weeks of many rows.
StoreData long_ledger() {
  StoreData data;
  data.clients.push_back(Client{.id = "c1", .name = "Acme \"North\""});
  for (int w = 0; w < 400; ++w) {
    WeekRows rows;
    for (int r = 0; r < (w % 50 == 7 ? 300 : 12); ++r) {
      rows.push_back(RowData{"c1", "Acme", "Site " + std::to_string(r), "notes\n\u00e9 \\ " + std::to_string(w),
                             {"1h 30m", "2", "", "", "", "", "45m"}});
    }
    data.weeks[format_date(add_days(make_date(2020, 1, 6), 7LL * w))] = std::move(rows);
  }
  for (int m = 0; m < 2000; ++m) {
    data.invoices.push_back(InvoiceRecord{.clientId = "c1", .month = std::to_string(2000 + m), .usedHours = m * 0.25});
  }
  return data;
}

// What a writer makes of the store in one go, element after element.
std::string text_in_one_go(const StoreData& data) {
  json::Writer w(true);
  w.begin_object();
  w.key("clients");
  json::write_json(w, data.clients);
  w.key("weeks");
  json::write_json(w, data.weeks);
  w.key("invoices");
  json::write_json(w, data.invoices);
  w.end_object();
  return w.take();
}

TEST(StoreDataJson, ALongLedgerHasTheTextOfOneGo) {
  const StoreData data = long_ledger();
  const std::string want = text_in_one_go(data);
  ASSERT_GT(want.size(), 2'000'000u);
  EXPECT_EQ(json::to_pretty(data), want);
  const std::string path = ::testing::TempDir() + "tallyvane-long-ledger-test.json";
  ASSERT_TRUE(write_data_file(path, data).ok());
  EXPECT_EQ(ledger_testing::read_bytes(path), want);
  std::remove(path.c_str());
}

// parse_data_file reads a long ledger in stretches: it must load what the plain reader loads
// and fail where and as it fails, wherever in the file the fault is.
TEST(StoreDataJson, ALongLedgerReadsAndFailsAsInOneGo) {
  const StoreData data = long_ledger();
  const std::string pretty = json::to_pretty(data);
  const std::string compact = json::to_compact(data);
  const std::size_t weeks_at = pretty.find("\"weeks\"");
  const std::size_t invoices_at = pretty.find("\"invoices\"");
  const auto replaced = [&](std::size_t near, std::string_view from, std::string_view to) {
    std::string text = pretty;
    const std::size_t at = text.find(from, near);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  const std::size_t early = weeks_at + 1000;
  const std::size_t late = invoices_at - 200'000;
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"pretty", pretty},
      {"compact", compact},
      {"a type fault in a late week", replaced(late, "\"notes\": \"", "\"notes\": 1, \"x\": \"")},
      {"a syntax fault in a late week", replaced(late, "],", "]")},
      {"a type fault early, a syntax fault late", replaced(early, "\"2\"", "2").replace(late, 2, "]")},
      {"a duplicate field in a row", replaced(late, "\"project\"", "\"clientId\"")},
      {"a trailing comma in the weeks", replaced(invoices_at - 10, "\n  },", "\n  ,},")},
      {"a week key given twice", replaced(late, "\n    \"20", "\n    \"2020-01-06\": [],\n    \"20")},
      {"the weeks given twice", replaced(invoices_at, "\"invoices\"", "\"weeks\": {}, \"invoices\"")},
      {"an unknown key among the weeks' rows", replaced(late, "\"days\"", "\"more\": [[{}]], \"days\"")},
      {"a fault in an invoice", replaced(invoices_at, "\"usedHours\": 0.25", "\"usedHours\": \"x\"")},
      {"a fault among the clients", replaced(0, "\"name\": \"", "\"name\": [\"")},
      {"cut short in the weeks", pretty.substr(0, late)},
      {"not UTF-8 in a late week", replaced(late, "\u00e9", "\xC3")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto want = json::parse_text<StoreData>(c.text);
    const auto got = parse_data_file(c.text);
    ASSERT_EQ(got.ok(), want.ok()) << (want.ok() ? got.error() : want.error());
    if (want.ok()) {
      EXPECT_EQ(*got, *want);
    } else {
      EXPECT_EQ(got.error(), want.error());
    }
  }
  const auto read = parse_data_file(pretty);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(*read, data);
}

// A load maps a long data file instead of reading it. What another program does to the file
// meanwhile must come out as it did when the file was read: the load gives what the file holds
// once it is done with, or the error that text gives, with the digest of those bytes.
TEST(ReadDataFile, AFileChangedUnderTheMapLoadsAsItIsThen) {
  const StoreData data = long_ledger();
  const std::string pretty = json::to_pretty(data);
  StoreData other = data;
  other.clients.front().name = "Acme South";
  const std::string other_text = json::to_pretty(other);
  ledger_testing::TempFolder dir;
  const std::string path = (dir.path() / "tallyvane_data.json").string();
  const std::string beside = (dir.path() / "other.json").string();
  const struct {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"left alone", [] {}},
      {"cut short", [&] { ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(pretty.size() / 2)), 0); }},
      // A new file in its place: the map still holds the one it replaced.
      {"replaced by another ledger",
       [&] {
         ledger_testing::write_bytes(beside, other_text);
         ASSERT_EQ(std::rename(beside.c_str(), path.c_str()), 0);
       }},
      {"grown past the bound of a read",
       [&] { ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kMaxDataFileBytes + 1)), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ledger_testing::write_bytes(path, pretty);
    const DataFileRead read = read_data_file(path, file_identity(path), c.change);
    const auto now = read_text_file(path, kMaxDataFileBytes);
    if (!now) {
      ASSERT_FALSE(read.data.ok());
      EXPECT_EQ(read.data.error(), now.error());
      EXPECT_FALSE(read.digest.has_value());
      continue;
    }
    const auto want = json::parse_text<StoreData>(*now);
    ASSERT_EQ(read.data.ok(), want.ok()) << (want.ok() ? read.data.error() : want.error());
    if (want.ok()) {
      EXPECT_EQ(*read.data, *want);
    } else {
      EXPECT_EQ(read.data.error(), want.error());
    }
    EXPECT_EQ(read.digest, digest_of(*now));
  }
}

}  // namespace
}  // namespace tv
