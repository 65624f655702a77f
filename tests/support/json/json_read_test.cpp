// Reading records from JSON text and from parsed values: the message catalogue over both
// sources, positions, duplicates, the array form, nesting depth and numbers out of range.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/json/json.h"

namespace tv {
namespace {

struct Sample {
  std::string name;
  double rate = 0;
  bool active = false;
  std::uint8_t day = 0;
  std::uint32_t count = 0;
  std::int64_t offset = 0;
  std::uint64_t big = 0;
  std::optional<std::string> note;
  std::vector<std::string> tags;
  std::map<std::string, double> weeks;
  std::array<double, 7> hours{};
};

const json::Fields<Sample>& sample_fields() {
  static const json::Fields<Sample> fields = {
      {"name", &Sample::name},   {"rate", &Sample::rate},   {"active", &Sample::active},
      {"day", &Sample::day},     {"count", &Sample::count}, {"offset", &Sample::offset},
      {"big", &Sample::big},     {"note", &Sample::note},   {"tags", &Sample::tags},
      {"weeks", &Sample::weeks}, {"hours", &Sample::hours},
  };
  return fields;
}

Status read_json(json::Source& src, Sample& out) { return json::read_record(src, out, "Sample", sample_fields()); }
[[maybe_unused]] void write_json(json::Writer& w, const Sample& in) { json::write_record(w, in, sample_fields()); }

struct Pair {
  std::string a;
  double b = 0;
};

const json::Fields<Pair>& pair_fields() {
  static const json::Fields<Pair> fields = {{"a", &Pair::a}, {"b", &Pair::b}};
  return fields;
}
Status read_json(json::Source& src, Pair& out) { return json::read_record(src, out, "Pair", pair_fields()); }
[[maybe_unused]] void write_json(json::Writer& w, const Pair& in) { json::write_record(w, in, pair_fields()); }

// A record that holds records of its own kind, so typed reading nests as deep as the input.
struct Node {
  std::vector<Node> children;
};

const json::Fields<Node>& node_fields() {
  static const json::Fields<Node> fields = {{"children", &Node::children}};
  return fields;
}
Status read_json(json::Source& src, Node& out) { return json::read_record(src, out, "Node", node_fields()); }
[[maybe_unused]] void write_json(json::Writer& w, const Node& in) { json::write_record(w, in, node_fields()); }

std::string text_error(std::string_view text) {
  auto r = json::parse_text<Sample>(text);
  return r ? "<ok>" : r.error();
}

std::string value_error(std::string_view text) {
  auto r = json::parse_value<Sample>(nlohmann::ordered_json::parse(text));
  return r ? "<ok>" : r.error();
}

// Each case holds the message from text (with its position) and from the same JSON as a
// parsed value, or nothing where the text is no JSON at all and so never becomes a value.
struct Case {
  const char* json;
  const char* from_text;
  const char* from_value;
};

TEST(JsonRead, MessageCatalogueOverBothSources) {
  const Case cases[] = {
      // Types and values.
      {R"({"name":null})", "invalid type: null, expected a string at line 1 column 12",
       "invalid type: null, expected a string"},
      {R"({"rate":"150"})", R"(invalid type: string "150", expected f64 at line 1 column 13)",
       R"(invalid type: string "150", expected f64)"},
      {R"({"active":{}})", "invalid type: map, expected a boolean at line 1 column 10",
       "invalid type: map, expected a boolean"},
      {R"({"tags":{"a":1}})", "invalid type: map, expected a sequence at line 1 column 8",
       "invalid type: map, expected a sequence"},
      {R"({"weeks":[]})", "invalid type: sequence, expected a map at line 1 column 9",
       "invalid type: sequence, expected a map"},
      {R"({"name":3})", "invalid type: integer `3`, expected a string at line 1 column 9",
       "invalid type: integer `3`, expected a string"},
      {R"({"name":-3})", "invalid type: integer `-3`, expected a string at line 1 column 10",
       "invalid type: integer `-3`, expected a string"},
      {R"({"count":1.5})", "invalid type: floating point `1.5`, expected u32 at line 1 column 12",
       "invalid type: floating point `1.5`, expected u32"},
      {R"({"count":1e2})", "invalid type: floating point `100.0`, expected u32 at line 1 column 12",
       "invalid type: floating point `100.0`, expected u32"},
      {R"({"rate":true})", "invalid type: boolean `true`, expected f64 at line 1 column 12",
       "invalid type: boolean `true`, expected f64"},
      {R"({"tags":["a",false]})", "invalid type: boolean `false`, expected a string at line 1 column 18",
       "invalid type: boolean `false`, expected a string"},
      {R"({"day":256})", "invalid value: integer `256`, expected u8 at line 1 column 10",
       "invalid value: integer `256`, expected u8"},
      {R"({"day":-1})", "invalid value: integer `-1`, expected u8 at line 1 column 9",
       "invalid value: integer `-1`, expected u8"},
      {R"({"count":4294967296})", "invalid value: integer `4294967296`, expected u32 at line 1 column 19",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"offset":9223372036854775808})",
       "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 29",
       "invalid value: integer `9223372036854775808`, expected i64"},
      {R"({"big":-5})", "invalid value: integer `-5`, expected u64 at line 1 column 9",
       "invalid value: integer `-5`, expected u64"},
      {R"({"note":5})", "invalid type: integer `5`, expected a string at line 1 column 9",
       "invalid type: integer `5`, expected a string"},
      {R"({"hours":[1,2,3,4,5,6]})", "invalid length 6, expected an array of length 7 at line 1 column 22",
       "invalid length 6, expected an array of length 7"},
      {R"({"hours":[1,2,3,4,5,6,7,8]})", "trailing characters at line 1 column 25",
       "invalid length 8, expected fewer elements in array"},
      {R"("x")", R"(invalid type: string "x", expected struct Sample at line 1 column 3)",
       R"(invalid type: string "x", expected struct Sample)"},
      {R"("a\"b\n")", R"(invalid type: string "a\"b\n", expected struct Sample at line 1 column 8)",
       R"(invalid type: string "a\"b\n", expected struct Sample)"},
      {R"({"rate":"a\u0001b\u00a0c\u0301\t"})",
       R"(invalid type: string "a\u{1}b\u{a0}c\u{301}\t", expected f64 at line 1 column 33)",
       R"(invalid type: string "a\u{1}b\u{a0}c\u{301}\t", expected f64)"},
      {"null", "invalid type: null, expected struct Sample at line 1 column 4",
       "invalid type: null, expected struct Sample"},
      {"[1]", "invalid type: integer `1`, expected a string at line 1 column 2",
       "invalid type: integer `1`, expected a string"},
      {"{\n  \"name\": \"a\",\n  \"rate\": null\n}", "invalid type: null, expected f64 at line 3 column 14",
       "invalid type: null, expected f64"},
      // A number beyond the range of a double never enters, even where a string is expected.
      {R"({"rate":1e400})", "number out of range at line 1 column 13", nullptr},
      {R"({"name":-1e400})", "number out of range at line 1 column 14", nullptr},
      {R"({"rate":1e99999999999})", "number out of range at line 1 column 20", nullptr},
      // Syntax.
      {"", "EOF while parsing a value at line 1 column 0", nullptr},
      {"  \n ", "EOF while parsing a value at line 2 column 1", nullptr},
      {R"({"name":"a")", "EOF while parsing an object at line 1 column 11", nullptr},
      {R"({"name":)", "EOF while parsing a value at line 1 column 8", nullptr},
      {R"({"name")", "EOF while parsing an object at line 1 column 7", nullptr},
      {R"({"tags":["a")", "EOF while parsing a list at line 1 column 12", nullptr},
      {R"({"name":"ab)", "EOF while parsing a string at line 1 column 11", nullptr},
      {R"({"name":x})", "expected value at line 1 column 9", nullptr},
      {R"({"name":nul})", "expected ident at line 1 column 12", nullptr},
      {R"({"active":tru)", "EOF while parsing a value at line 1 column 13", nullptr},
      {R"({"name" "a"})", "expected `:` at line 1 column 9", nullptr},
      {R"({"name":"a" "rate":1})", "expected `,` or `}` at line 1 column 13", nullptr},
      {R"({"tags":["a" "b"]})", "expected `,` or `]` at line 1 column 14", nullptr},
      {R"({1:2})", "key must be a string at line 1 column 2", nullptr},
      {R"({"name":"a"} x)", "trailing characters at line 1 column 14", nullptr},
      {R"({"name":"a",})", "trailing comma at line 1 column 13", nullptr},
      {R"({"tags":["a",]})", "trailing comma at line 1 column 14", nullptr},
      {R"({"name":"\q"})", "invalid escape at line 1 column 11", nullptr},
      {R"({"name":"\u12g4"})", "invalid escape at line 1 column 15", nullptr},
      {"{\"name\":\"a\tb\"}", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 11",
       nullptr},
      {R"({"name":"\udc00"})", "lone leading surrogate in hex escape at line 1 column 15", nullptr},
      {R"({"name":"\ud800\u0041"})", "lone leading surrogate in hex escape at line 1 column 21", nullptr},
      {R"({"name":"\ud800"})", "unexpected end of hex escape at line 1 column 16", nullptr},
      {R"({"rate":01})", "invalid number at line 1 column 10", nullptr},
      {R"({"rate":-})", "invalid number at line 1 column 10", nullptr},
      {R"({"rate":1.})", "invalid number at line 1 column 11", nullptr},
      {R"({"rate":1e})", "invalid number at line 1 column 11", nullptr},
      {R"({"rate":+1})", "expected value at line 1 column 9", nullptr},
      {"{\"name\":\"\xff\"}", "stream did not contain valid UTF-8", nullptr},
      {"{\"name\":\"\xed\xa0\x80\"}", "stream did not contain valid UTF-8", nullptr},
      // Unknown keys are skipped whatever they hold, but their syntax is still JSON.
      {R"({"other":[1 2]})", "expected `,` or `]` at line 1 column 13", nullptr},
      {R"({"other":{"a" 1}})", "expected `:` at line 1 column 15", nullptr},
      {R"({"other":[1,]})", "expected value at line 1 column 13", nullptr},
      {R"({"other":"\x"})", "invalid escape at line 1 column 12", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(text_error(c.json), c.from_text);
    if (c.from_value) {
      EXPECT_EQ(value_error(c.json), c.from_value);
    }
  }
}

TEST(JsonRead, ReadsBothFormsWithEmptyValuesForWhatIsMissing) {
  const char* object = R"({
    "tags": ["x", "y"], "name": "Ada", "unknown": {"deep": [1, {"a": null}, "s\u00e9", -0.5e-3]},
    "rate": 150, "active": true, "day": 255, "count": 4294967295, "offset": -9223372036854775808,
    "big": 18446744073709551615, "note": null, "weeks": {"2024-01-01": 1.5},
    "hours": [0, 1, 2, 3, 4, 5, 6.5]
  })";
  for (bool from_text : {true, false}) {
    SCOPED_TRACE(from_text ? "text" : "value");
    auto r = from_text ? json::parse_text<Sample>(object) : json::parse_value<Sample>(nlohmann::ordered_json::parse(object));
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->name, "Ada");
    EXPECT_EQ(r->rate, 150.0);
    EXPECT_TRUE(r->active);
    EXPECT_EQ(r->day, 255);
    EXPECT_EQ(r->count, 4294967295u);
    EXPECT_EQ(r->offset, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(r->big, std::numeric_limits<std::uint64_t>::max());
    EXPECT_FALSE(r->note);
    EXPECT_EQ(r->tags, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(r->weeks, (std::map<std::string, double>{{"2024-01-01", 1.5}}));
    EXPECT_EQ(r->hours, (std::array<double, 7>{0, 1, 2, 3, 4, 5, 6.5}));
  }

  // A short array leaves the remaining fields as they were; keys are exact.
  for (const char* text : {R"(["Ada"])", R"({"Name":"Bob","NAME":"x","name ":"y"})"}) {
    SCOPED_TRACE(text);
    Sample initial;
    initial.rate = 7;
    auto a = json::parse_text<Sample>(text, initial);
    auto b = json::parse_value<Sample>(nlohmann::ordered_json::parse(text), initial);
    ASSERT_TRUE(a) << a.error();
    ASSERT_TRUE(b) << b.error();
    EXPECT_EQ(a->rate, 7.0);
    EXPECT_EQ(a->name, b->name);
    EXPECT_TRUE(a->tags.empty());
  }
  EXPECT_EQ(json::parse_text<Sample>(R"(["Ada"])")->name, "Ada");
  EXPECT_EQ(json::parse_text<Sample>(R"({"note":"n"})")->note, "n");
  // Unknown values are only skipped, so even a number beyond range there does no harm.
  EXPECT_EQ(json::parse_text<Sample>(R"({"x":[1e400,"\udc00"],"name":"n"})")->name, "n");
}

TEST(JsonRead, ArrayFormWithOneValueTooMany) {
  struct ArrayCase {
    const char* json;
    const char* from_text;
    const char* from_value;
  };
  const ArrayCase cases[] = {
      {R"(["x",1,2])", "trailing characters at line 1 column 8", "invalid length 3, expected fewer elements in array"},
      {R"(["x",1, "y", 3])", "trailing characters at line 1 column 9",
       "invalid length 4, expected fewer elements in array"},
      {R"(["x",1,])", "trailing comma at line 1 column 8", nullptr},
      {R"(["x",1)", "EOF while parsing a list at line 1 column 6", nullptr},
      {R"(["x",1 2])", "trailing characters at line 1 column 8", nullptr},
  };
  for (const ArrayCase& c : cases) {
    SCOPED_TRACE(c.json);
    auto t = json::parse_text<Pair>(c.json);
    ASSERT_FALSE(t);
    EXPECT_EQ(t.error(), c.from_text);
    if (c.from_value) {
      auto v = json::parse_value<Pair>(nlohmann::ordered_json::parse(c.json));
      ASSERT_FALSE(v);
      EXPECT_EQ(v.error(), c.from_value);
    }
  }
  auto exact = json::parse_text<Pair>(R"(["x", 2])");
  ASSERT_TRUE(exact);
  EXPECT_EQ(exact->a, "x");
  EXPECT_EQ(exact->b, 2.0);
}

TEST(JsonRead, DuplicateRecognisedKeysFailInTextOnly) {
  const char* text = R"({"name":"a","name":"b"})";
  auto t = json::parse_text<Sample>(text);
  ASSERT_FALSE(t);
  EXPECT_EQ(t.error(), "duplicate field `name` at line 1 column 18");
  // Reported before anything after the key is looked at.
  EXPECT_EQ(text_error(R"({"name":"a","name" x)"), "duplicate field `name` at line 1 column 19");

  auto v = json::parse_value<Sample>(nlohmann::ordered_json::parse(text));
  ASSERT_TRUE(v) << v.error();
  EXPECT_EQ(v->name, "b");

  // Unknown keys may repeat, and a map keeps the later value of a key given twice.
  auto m = json::parse_text<Sample>(R"({"x":1,"x":2,"weeks":{"a":1,"b":3,"a":2}})");
  ASSERT_TRUE(m) << m.error();
  EXPECT_EQ(m->weeks, (std::map<std::string, double>{{"a", 2.0}, {"b", 3.0}}));
}

TEST(JsonRead, DeepNestingFailsOrIsSkippedWithoutExhaustingTheStack) {
  constexpr std::size_t kHuge = 1'000'000;

  // Typed records stop at the depth limit: the 128th open bracket fails.
  std::string nested;
  for (std::size_t i = 0; i < kHuge; ++i) nested += R"({"children":[)";
  auto t = json::parse_text<Node>(nested);
  ASSERT_FALSE(t);
  EXPECT_EQ(t.error(), "recursion limit exceeded at line 1 column 832");

  std::string shallow;
  for (int i = 0; i < 63; ++i) shallow += R"({"children":[)";
  shallow += "{}";
  for (int i = 0; i < 63; ++i) shallow += "]}";
  EXPECT_TRUE(json::parse_text<Node>(shallow));

  nlohmann::ordered_json deep = nlohmann::ordered_json::object();
  for (int i = 0; i < 300; ++i) deep = nlohmann::ordered_json{{"children", nlohmann::ordered_json::array({deep})}};
  auto v = json::parse_value<Node>(deep);
  ASSERT_FALSE(v);
  EXPECT_EQ(v.error(), "recursion limit exceeded");

  // An unknown key's value is skipped whatever its depth.
  const std::string skipped = R"({"other":)" + std::string(kHuge, '[') + std::string(kHuge, ']') + R"(,"name":"n"})";
  auto s = json::parse_text<Sample>(skipped);
  ASSERT_TRUE(s) << s.error();
  EXPECT_EQ(s->name, "n");
  const std::string unclosed = R"({"other":)" + std::string(kHuge, '[');
  EXPECT_EQ(text_error(unclosed), "EOF while parsing a list at line 1 column 1000009");
}

TEST(JsonRead, NumbersFromAParsedValueStayFiniteAndIntegersStayWhole) {
  struct ValueCase {
    nlohmann::ordered_json value;
    const char* error;
  };
  const ValueCase cases[] = {
      {{{"rate", std::numeric_limits<double>::infinity()}}, "number out of range"},
      {{{"rate", std::nan("")}}, "number out of range"},
      {{{"name", -std::numeric_limits<double>::infinity()}}, "number out of range"},
      {{{"count", 1.0}}, "invalid type: floating point `1.0`, expected u32"},
      {{{"day", 3}}, nullptr},
      {{{"rate", 3}}, nullptr},
      {{{"offset", -4}}, nullptr},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.value.dump());
    auto r = json::parse_value<Sample>(c.value);
    if (c.error) {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), c.error);
    } else {
      EXPECT_TRUE(r) << r.error();
    }
  }
}

TEST(JsonRead, TextNumbersAndStrings) {
  struct NumberCase {
    const char* json;
    double want;
  };
  const NumberCase numbers[] = {
      {"0", 0.0},          {"-0", -0.0},        {"150", 150.0},
      {"1.5e3", 1500.0},   {"1E-2", 0.01},      {"-2.5", -2.5},
      {"1e-400", 0.0},     {"-1e-400", -0.0},   {"18446744073709551616", 18446744073709551616.0},
      {"0.1", 0.1},        {"2.2250738585072014e-308", 2.2250738585072014e-308},
      {"1.7976931348623157e308", 1.7976931348623157e308},
  };
  for (const NumberCase& c : numbers) {
    SCOPED_TRACE(c.json);
    auto r = json::parse_text<double>(c.json);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r, c.want);
    EXPECT_EQ(std::signbit(*r), std::signbit(c.want));
  }
  EXPECT_EQ(json::parse_text<std::string>(R"(" \"\\\/\b\f\n\r\t\u00e9\ud83d\ude00é")").value(),
            " \"\\/\b\f\n\r\t\xc3\xa9\xf0\x9f\x98\x80\xc3\xa9");
  EXPECT_EQ(json::parse_text<double>("1.7976931348623159e308").error(), "number out of range at line 1 column 22");
}

}  // namespace
}  // namespace tv

namespace tv {
namespace {

TEST(JsonDocument, ParsesAnyValueByTheReadersRules) {
  struct DocCase {
    std::string text;
    const char* dump;   // the parsed value, compact
    const char* error;  // or the failure
  };
  const DocCase cases[] = {
      {R"( {"a":1, "b":[true,null,"x\u00e9"], "c":{}, "a":-2} )", R"({"a":-2,"b":[true,null,"xé"],"c":{}})", nullptr},
      {"18446744073709551615", "18446744073709551615", nullptr},
      {"-9223372036854775808", "-9223372036854775808", nullptr},
      {"-0", "-0.0", nullptr},
      {"2.5e-3", "0.0025", nullptr},
      {R"({"a":1e400})", nullptr, "number out of range at line 1 column 10"},
      {"[1,]", nullptr, "trailing comma at line 1 column 4"},
      {R"({"a":1} x)", nullptr, "trailing characters at line 1 column 9"},
      {R"({"a" 1})", nullptr, "expected `:` at line 1 column 6"},
      {"", nullptr, "EOF while parsing a value at line 1 column 0"},
      {"[\"\xc3\"]", nullptr, "stream did not contain valid UTF-8"},
      {std::string(1000000, '['), nullptr, "recursion limit exceeded at line 1 column 128"},
  };
  for (const DocCase& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    auto r = json::parse_document(c.text);
    if (c.error) {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), c.error);
    } else {
      ASSERT_TRUE(r) << r.error();
      EXPECT_EQ(r->dump(), c.dump);
    }
  }
  EXPECT_TRUE(json::parse_document("18446744073709551615")->is_number_unsigned());
  EXPECT_TRUE(json::parse_document("-1")->is_number_integer());
  EXPECT_TRUE(json::parse_document("1.0")->is_number_float());

  // A record read from the parsed value is the record read from the text.
  const char* text = R"({"name":"Ada","rate":1e6,"day":3,"tags":["x"],"hours":[1,2,3,4,5,6,7]})";
  auto doc = json::parse_document(text);
  ASSERT_TRUE(doc) << doc.error();
  auto from_doc = json::parse_value<Sample>(*doc);
  auto from_text = json::parse_text<Sample>(text);
  ASSERT_TRUE(from_doc) << from_doc.error();
  ASSERT_TRUE(from_text) << from_text.error();
  EXPECT_EQ(json::to_compact(*from_doc), json::to_compact(*from_text));
  // Whole numbers stay whole, so an integer field refuses a fraction from either source.
  EXPECT_EQ(json::parse_value<Sample>(*json::parse_document(R"({"count":2.0})")).error(),
            "invalid type: floating point `2.0`, expected u32");
}

}  // namespace
}  // namespace tv

namespace tv {
namespace {

std::string nested(std::size_t depth, std::string_view open = "[", std::string_view close = "]") {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += open;
  for (std::size_t i = 0; i < depth; ++i) text += close;
  return text;
}

TEST(JsonNesting, RefusesWhatTheReaderRefusesAndNothingElse) {
  struct Case {
    std::string text;
    const char* error;  // nullptr: passes
  };
  const Case cases[] = {
      {nested(127), nullptr},
      {nested(128), "recursion limit exceeded at line 1 column 128"},
      {nested(100'000), "recursion limit exceeded at line 1 column 128"},
      {nested(100'000, R"({"a":)", "}"), "recursion limit exceeded at line 1 column 636"},
      {"[\n" + nested(200), "recursion limit exceeded at line 2 column 127"},
      // Siblings do not add up; only what is open counts.
      {"[" + nested(126) + "," + nested(126) + "]", nullptr},
      // Brackets in strings are text, whatever is escaped before them.
      {R"(["[[[", "\"[[[", "\\", "\u005b"])", nullptr},
      {"[\"" + std::string(100'000, '[') + "\"]", nullptr},
      {"[\"\\\\\"," + nested(200), "recursion limit exceeded at line 1 column 133"},
      // Anything else is left to the parser.
      {"", nullptr},
      {"]]]}}" + nested(100), nullptr},
      {"[\"unclosed" + nested(200), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    const Status st = json::check_nesting(c.text);
    if (c.error) {
      ASSERT_FALSE(st);
      EXPECT_EQ(st.error(), c.error);
      // The reader's own message for the same text.
      EXPECT_EQ(json::parse_document(c.text).error(), c.error);
    } else {
      EXPECT_TRUE(st) << st.error();
    }
  }
}

}  // namespace
}  // namespace tv
