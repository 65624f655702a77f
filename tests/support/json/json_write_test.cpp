// Writing records: the compact and the indented layout, string escapes and numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/json/json.h"

namespace tv {
namespace {

struct Line {
  std::string label;
  double hours = 0;
};

const json::Fields<Line>& line_fields() {
  static const json::Fields<Line> fields = {{"label", &Line::label}, {"hours", &Line::hours}};
  return fields;
}
Status read_json(json::Source& src, Line& out) { return json::read_record(src, out, "Line", line_fields()); }
void write_json(json::Writer& w, const Line& in) { json::write_record(w, in, line_fields()); }

struct Sheet {
  std::string name;
  std::optional<std::string> note;
  std::uint32_t number = 0;
  std::int64_t offset = 0;
  bool open = false;
  std::vector<Line> lines;
  std::vector<std::string> none;
  std::map<std::string, std::vector<double>> weeks;
  std::map<std::string, double> empty;
};

const json::Fields<Sheet>& sheet_fields() {
  static const json::Fields<Sheet> fields = {
      {"name", &Sheet::name},   {"note", &Sheet::note},   {"number", &Sheet::number},
      {"offset", &Sheet::offset}, {"open", &Sheet::open}, {"lines", &Sheet::lines},
      {"none", &Sheet::none},   {"weeks", &Sheet::weeks}, {"empty", &Sheet::empty},
  };
  return fields;
}
Status read_json(json::Source& src, Sheet& out) { return json::read_record(src, out, "Sheet", sheet_fields()); }
void write_json(json::Writer& w, const Sheet& in) { json::write_record(w, in, sheet_fields()); }

bool operator==(const Line& a, const Line& b) { return a.label == b.label && a.hours == b.hours; }

Sheet sample() {
  Sheet s;
  s.name = "Zoë \"Q\"";
  s.number = 42;
  s.offset = -7;
  s.open = true;
  s.lines = {{"Design", 150}, {"Review", 1e6}};
  s.weeks = {{"2024-01-01", {0, 1.5, 1e16}}};
  return s;
}

TEST(JsonWrite, IndentedLayoutOfTheFiles) {
  const char* want = R"({
  "name": "Zoë \"Q\"",
  "note": null,
  "number": 42,
  "offset": -7,
  "open": true,
  "lines": [
    {
      "label": "Design",
      "hours": 150.0
    },
    {
      "label": "Review",
      "hours": 1000000.0
    }
  ],
  "none": [],
  "weeks": {
    "2024-01-01": [
      0.0,
      1.5,
      1e16
    ]
  },
  "empty": {}
})";
  EXPECT_EQ(json::to_pretty(sample()), want);
}

TEST(JsonWrite, CompactLayoutOfAnswers) {
  EXPECT_EQ(json::to_compact(sample()),
            R"({"name":"Zoë \"Q\"","note":null,"number":42,"offset":-7,"open":true,)"
            R"("lines":[{"label":"Design","hours":150.0},{"label":"Review","hours":1000000.0}],)"
            R"("none":[],"weeks":{"2024-01-01":[0.0,1.5,1e16]},"empty":{}})");
  EXPECT_EQ(json::to_compact(std::vector<double>{}), "[]");
  EXPECT_EQ(json::to_pretty(std::vector<double>{}), "[]");
  EXPECT_EQ(json::to_pretty(std::string("x")), R"("x")");
}

TEST(JsonWrite, WrittenRecordsReadBackTheSame) {
  const Sheet s = sample();
  for (const std::string& text : {json::to_pretty(s), json::to_compact(s)}) {
    auto back = json::parse_text<Sheet>(text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->name, s.name);
    EXPECT_EQ(back->lines, s.lines);
    EXPECT_EQ(back->weeks, s.weeks);
    EXPECT_EQ(json::to_compact(*back), json::to_compact(s));
  }
}

TEST(JsonWrite, StringEscapes) {
  struct Case {
    std::string text;
    const char* want;
  };
  const Case cases[] = {
      {"plain", R"("plain")"},
      {"\"\\", R"("\"\\")"},
      {"\n\t\r\b\f", R"("\n\t\r\b\f")"},
      {std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"\x7f/é€😀", "\"\x7f/é€😀\""},
      {"\u2028", "\"\u2028\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(json::quote(c.text), c.want);
    auto back = json::parse_text<std::string>(c.want);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, c.text);
  }
  // Plain text is looked through eight bytes at a time: every case again at each place in and
  // around such a stretch, read back too.
  const std::string plain = "abcdefghijklmnopqrstu";
  for (const Case& c : cases) {
    const std::string_view want = std::string_view(c.want).substr(1, std::strlen(c.want) - 2);
    for (std::size_t before = 0; before <= 17; ++before) {
      const std::string text = plain.substr(0, before) + c.text + plain.substr(before);
      const std::string quoted = json::quote(text);
      EXPECT_EQ(quoted, "\"" + plain.substr(0, before) + std::string(want) + plain.substr(before) + "\"") << before;
      auto back = json::parse_text<std::string>(quoted);
      ASSERT_TRUE(back) << back.error();
      EXPECT_EQ(*back, text) << before;
    }
  }
}

// A writer handing its text over in pieces gives exactly the text of to_pretty, whatever the
// piece size; a failing sink is asked once and its failure is the answer.
TEST(JsonWrite, TextHandedOverInPiecesIsTheWholeText) {
  Sheet big = sample();
  for (int i = 0; i < 200; ++i) big.lines.push_back({"line \"" + std::to_string(i) + "\"\n", i * 0.25});
  const std::string whole = json::to_pretty(big);
  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, whole.size() * 2}) {
    std::string joined;
    int calls = 0;
    json::Writer w(true, [&](std::string_view text) {
      joined.append(text);
      ++calls;
      return Status{};
    }, piece);
    write_json(w, big);
    EXPECT_TRUE(w.flush().ok());
    EXPECT_EQ(joined, whole) << piece;
    EXPECT_EQ(calls > 1, piece < whole.size()) << piece;
  }

  int calls = 0;
  json::Writer failing(true, [&](std::string_view) {
    ++calls;
    return Status(fail("No space left on device (os error 28)"));
  }, 16);
  write_json(failing, big);
  const Status flushed = failing.flush();
  ASSERT_FALSE(flushed.ok());
  EXPECT_EQ(flushed.error(), "No space left on device (os error 28)");
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace tv
