// Reading and writing a week row: exactly seven cells, both sources, both layouts.
#include "retainer/ledger/row_data.h"

#include <gtest/gtest.h>

#include "test_support/ledger_test_support.h"

namespace tv {
namespace {

using ledger_testing::From;
using ledger_testing::read_from;

RowData row(std::string id, std::string name, std::string project = "", std::string notes = "",
            std::array<std::string, 7> days = {}) {
  return RowData{std::move(id), std::move(name), std::move(project), std::move(notes), std::move(days)};
}

struct Case {
  std::string input;
  std::optional<RowData> want;  // nothing when the read must fail
  std::string text_error = {};
  std::string value_error = {};  // empty: the same as text_error
};

TEST(RowRecord, ReadsByTheCommonRulesFromBothSources) {
  const std::string seven = R"(["1","","","2h","","","x"])";
  const Case cases[] = {
      {"{}", RowData{}},
      {"null", std::nullopt, "expected struct RowData"},
      {R"({"clientId":"c1","days":)" + seven + "}", row("c1", "", "", "", {"1", "", "", "2h", "", "", "x"})},
      {R"({"days":["","","","","",""]})", std::nullopt, "invalid length 6, expected an array of length 7"},
      {R"({"days":["","","","","","","",""]})", std::nullopt, "trailing characters", "fewer elements in array"},
      {R"({"days":["","","","","","",""]})", RowData{}},
      {R"({"days":[2,"","","","","",""]})", std::nullopt, "expected a string"},
      {R"({"days":null})", std::nullopt, "invalid type: null"},
      {R"({"days":"1"})", std::nullopt, "expected an array of length 7"},
      {R"(["c1","Acme"])", row("c1", "Acme")},
      {R"(["c1","Acme","Site","n",)" + seven + "]", row("c1", "Acme", "Site", "n", {"1", "", "", "2h", "", "", "x"})},
      {R"(["c1","Acme","Site","n",)" + seven + ",1]", std::nullopt, "trailing characters", "fewer elements in array"},
      {R"({"hours":{"mon":[1,2]},"id":7,"clientId":"c1"})", row("c1", "")},
      {R"({"clientName":null})", std::nullopt, "invalid type: null, expected a string"},
  };
  for (const Case& c : cases) {
    for (From from : {From::Text, From::Value}) {
      SCOPED_TRACE(std::string(ledger_testing::source_name(from)) + ": " + c.input);
      auto got = read_from<RowData>(from, c.input);
      if (c.want) {
        ASSERT_TRUE(got.ok()) << got.error();
        EXPECT_EQ(*got, *c.want);
      } else {
        ASSERT_FALSE(got.ok());
        const std::string& fragment = from == From::Value && !c.value_error.empty() ? c.value_error : c.text_error;
        EXPECT_NE(got.error().find(fragment), std::string::npos) << got.error();
      }
    }
  }
}

TEST(RowRecord, OneBadCellFailsTheWholeList) {
  for (From from : {From::Text, From::Value}) {
    auto got = read_from<std::vector<RowData>>(from, R"([{"clientId":"c1"},{"days":["1","","","","","",2]}])");
    EXPECT_FALSE(got.ok()) << ledger_testing::source_name(from);
  }
}

TEST(RowRecord, WritesAllKeysInOrder) {
  EXPECT_EQ(json::to_compact(RowData{}),
            R"({"clientId":"","clientName":"","project":"","notes":"","days":["","","","","","",""]})");
  EXPECT_EQ(json::to_pretty(row("c1", "A", "", "", {"1", "", "", "", "", "", ""})),
            "{\n  \"clientId\": \"c1\",\n  \"clientName\": \"A\",\n  \"project\": \"\",\n  \"notes\": \"\",\n"
            "  \"days\": [\n    \"1\",\n    \"\",\n    \"\",\n    \"\",\n    \"\",\n    \"\",\n    \"\"\n  ]\n}");
}

TEST(RowRecord, CellsAndTextsKeepTheirSpacesThroughBothLayouts) {
  const RowData r = row(" c1 ", " Acme ", " Site ", " note\n", {" 2h ", "\t1", "", "", "", "", "1h 30m "});
  auto compact = json::parse_text<RowData>(json::to_compact(r));
  ASSERT_TRUE(compact.ok()) << compact.error();
  auto pretty = json::parse_text<RowData>(json::to_pretty(*compact));
  ASSERT_TRUE(pretty.ok()) << pretty.error();
  EXPECT_EQ(*pretty, r);
}

}  // namespace
}  // namespace tv
