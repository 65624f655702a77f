// Random texts against the JSON text reader: skipping agrees with a full JSON parser on what
// is JSON, and no text crashes the typed reader or yields a message without its position.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string_view>
#include <string>
#include <vector>

#include "support/json/json.h"

namespace tv {
namespace {

struct Empty {};

Status read_json(json::Source& src, Empty& out) { return json::read_record(src, out, "Empty", json::Fields<Empty>{}); }

struct Mixed {
  std::string name;
  double rate = 0;
  std::vector<std::uint32_t> counts;
  std::optional<bool> flag;
};

const json::Fields<Mixed>& mixed_fields() {
  static const json::Fields<Mixed> fields = {
      {"name", &Mixed::name}, {"rate", &Mixed::rate}, {"counts", &Mixed::counts}, {"flag", &Mixed::flag}};
  return fields;
}
Status read_json(json::Source& src, Mixed& out) { return json::read_record(src, out, "Mixed", mixed_fields()); }
[[maybe_unused]] void write_json(json::Writer& w, const Mixed& in) { json::write_record(w, in, mixed_fields()); }

// Tokens whose every concatenation either is JSON or is not by the same rules in both parsers
// (no exponents beyond range and no lone surrogates, which a skipped value may hold).
const std::vector<std::string> kTokens = {
    "{", "}", "[", "]", ",", ":", " ", "\n", R"("a")", R"("\u00e9\n")", R"("k":)", "1", "-0.5", "2e3 ", "01",
    "-", "1.", "true", "false", "null", "nul", "\"", "\\", "x", "0", "{}", "[]", "\t",
};

std::string random_text(std::mt19937& gen, std::size_t max_tokens) {
  std::uniform_int_distribution<std::size_t> count(1, max_tokens);
  std::uniform_int_distribution<std::size_t> pick(0, kTokens.size() - 1);
  std::string out;
  for (std::size_t n = count(gen); n > 0; --n) out += kTokens[pick(gen)];
  return out;
}

TEST(JsonRandom, SkippedValuesAreExactlyTheJsonValues) {
  std::mt19937 gen(7);
  int accepted = 0;
  for (int i = 0; i < 100000; ++i) {
    const std::string value = random_text(gen, 10);
    const std::string text = R"({"unknown":)" + value + "}";
    const bool ours = json::parse_text<Empty>(text).ok();
    const bool theirs = nlohmann::json::accept(text);
    ASSERT_EQ(ours, theirs) << text;
    accepted += ours;
  }
  EXPECT_GT(accepted, 100);  // the generator does reach valid values
}

// Reads the " at line L column C" that ends a message.
bool position_of(const std::string& message, std::size_t& line, std::size_t& column) {
  const std::size_t at = message.rfind(" at line ");
  if (at == std::string::npos) return false;
  const char* p = message.c_str() + at + 9;
  char* end = nullptr;
  line = std::strtoul(p, &end, 10);
  if (end == p || std::string_view(end).substr(0, 8) != " column ") return false;
  p = end + 8;
  column = std::strtoul(p, &end, 10);
  return end != p && *end == '\0' && line >= 1;
}

TEST(JsonRandom, EveryFailureOfTextCarriesAPositionWithinTheText) {
  std::mt19937 gen(11);
  const std::string seeds[] = {R"({"name":"a","rate":1.5,"counts":[1,2],"flag":null})", R"(["n",2,[3],true])"};
  const std::string structural = "{}[],:\"\\0-.e\n ";
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<std::size_t> pick(0, structural.size() - 1);
  for (int i = 0; i < 50000; ++i) {
    std::string text = i % 3 == 0 ? random_text(gen, 16) : seeds[i % 2];
    if (i % 3 != 0) {
      // A few bytes of the seed replaced, mostly by JSON's own punctuation.
      std::uniform_int_distribution<std::size_t> at(0, text.size() - 1);
      for (int k = 0; k < 3; ++k) text[at(gen)] = i % 5 == 0 ? static_cast<char>(byte(gen)) : structural[pick(gen)];
    }
    auto r = json::parse_text<Mixed>(text);
    if (r) continue;
    if (r.error() == "stream did not contain valid UTF-8") continue;
    std::size_t line = 0;
    std::size_t column = 0;
    ASSERT_TRUE(position_of(r.error(), line, column)) << text << " -> " << r.error();
    std::size_t start = 0;
    for (std::size_t l = 1; l < line; ++l) {
      start = text.find('\n', start);
      ASSERT_NE(start, std::string::npos) << text << " -> " << r.error();
      ++start;
    }
    const std::size_t end = std::min(text.find('\n', start), text.size());
    ASSERT_LE(column, end - start + (end < text.size() ? 1 : 0)) << text << " -> " << r.error();
  }
}

}  // namespace
}  // namespace tv
