// The data file's content: its exact layout, what reads as a data file and what does not, and
// the finiteness check that keeps a written file readable.
#include "retainer/store_data.h"

#include <cstdio>
#include <limits>

#include <gtest/gtest.h>

#include "ledger_test_support.h"
#include "support/dates.h"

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
  ASSERT_TRUE(write_data_file(path, data).ok());
  auto text = data_file_text(data);
  ASSERT_TRUE(text.ok());
  ASSERT_GT(text->size(), 150'000u);
  EXPECT_EQ(ledger_testing::read_bytes(path), *text);

  StoreData bad = data;
  bad.clients[0].hourlyRate = std::numeric_limits<double>::infinity();
  const Status refused = write_data_file(path, bad);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Cannot write the ledger: client c1 hourlyRate is not a finite number");
  EXPECT_EQ(ledger_testing::read_bytes(path), *text);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace tv
