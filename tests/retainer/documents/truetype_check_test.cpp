// What is read of a TrueType font before libharu parses it: the characters past U+FFFF of its
// format 12 cmap, from the built-in font and from character maps made to hold each odd case.
#include "retainer/documents/truetype_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "retainer/documents/embedded_font.h"

namespace tv {
namespace {

void put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v));
}

void put32(std::string& out, std::uint32_t v) {
  put16(out, v >> 16);
  put16(out, v & 0xFFFF);
}

struct Group {
  std::uint32_t first, last, glyph;
};

struct Subtable {
  std::uint16_t platform, encoding;
  std::vector<Group> groups;
  std::uint16_t format = 12;
  std::uint32_t claimed_groups = 0;  // when not 0, the group count the subtable states
};

// A font file of one table, "cmap", holding the subtables in order.
std::string font_with_cmap(const std::vector<Subtable>& subtables) {
  std::string cmap;
  put16(cmap, 0);
  put16(cmap, static_cast<std::uint32_t>(subtables.size()));
  std::string bodies;
  const std::size_t records_end = 4 + subtables.size() * 8;
  for (const Subtable& s : subtables) {
    put16(cmap, s.platform);
    put16(cmap, s.encoding);
    put32(cmap, static_cast<std::uint32_t>(records_end + bodies.size()));
    std::string body;
    put16(body, s.format);
    put16(body, 0);
    put32(body, static_cast<std::uint32_t>(16 + s.groups.size() * 12));
    put32(body, 0);
    put32(body, s.claimed_groups ? s.claimed_groups : static_cast<std::uint32_t>(s.groups.size()));
    for (const Group& g : s.groups) {
      put32(body, g.first);
      put32(body, g.last);
      put32(body, g.glyph);
    }
    bodies += body;
  }
  cmap += bodies;
  std::string font;
  put32(font, 0x00010000);
  put16(font, 1);
  put16(font, 16);
  put16(font, 0);
  put16(font, 0);
  font += "cmap";
  put32(font, 0);
  put32(font, 12 + 16);
  put32(font, static_cast<std::uint32_t>(cmap.size()));
  return font + cmap;
}

TEST(TrueTypeGlyphsBeyondBmp, TheBuiltInFontsCharactersPastTheBasicPlane) {
  const std::vector<TrueTypeGlyph> glyphs = truetype_glyphs_beyond_bmp(dejavu_sans_font_bytes(), 0xFFFF);
  ASSERT_GT(glyphs.size(), 500u);
  EXPECT_LE(glyphs.size(), kMaxGlyphsBeyondBmp);
  // Ascending, each once.
  EXPECT_EQ(std::adjacent_find(glyphs.begin(), glyphs.end(),
                               [](const TrueTypeGlyph& a, const TrueTypeGlyph& b) { return a.code >= b.code; }),
            glyphs.end());
  const auto has = [&](char32_t code) {
    return std::any_of(glyphs.begin(), glyphs.end(), [&](const TrueTypeGlyph& g) { return g.code == code && g.glyph; });
  };
  for (char32_t code : {U'\U00010300', U'\U0001D7DD', U'\U0001F600', U'\U0001F643'}) EXPECT_TRUE(has(code));
  for (char32_t code : {U'\U0001F9E0', U'\U0001D11E', U'\u263A'}) EXPECT_FALSE(has(code));
}

TEST(TrueTypeGlyphsBeyondBmp, OddCharacterMaps) {
  using Glyphs = std::vector<TrueTypeGlyph>;
  struct Case {
    const char* name;
    std::vector<Subtable> subtables;
    unsigned glyph_count;
    Glyphs want;
  };
  const Case cases[] = {
      {"groups out of order, glyph 0 skipped",
       {{3, 10, {{0x1F600, 0x1F601, 10}, {0x10000, 0x10001, 0}}}},
       100,
       {{0x10001, 1}, {0x1F600, 10}, {0x1F601, 11}}},
      {"a character two groups claim keeps the first",
       {{3, 10, {{0x10000, 0x10002, 5}, {0x10001, 0x10003, 50}}}},
       100,
       {{0x10000, 5}, {0x10001, 6}, {0x10002, 7}, {0x10003, 52}}},
      {"the Basic Multilingual Plane is not taken, a group across it is cut",
       {{3, 10, {{0x41, 0x5A, 3}, {0xFFFE, 0x10001, 100}}}},
       200,
       {{0x10000, 102}, {0x10001, 103}}},
      {"glyphs the font lacks end the group",
       {{3, 10, {{0x10000, 0x10010, 5}, {0x10020, 0x10020, 8}}}},
       8,
       {{0x10000, 5}, {0x10001, 6}, {0x10002, 7}}},
      {"nothing past U+10FFFF", {{3, 10, {{0x10FFFE, 0x110005, 1}, {0x7FFFFFFF, 0xFFFFFFFF, 1}}}}, 100,
       {{0x10FFFE, 1}, {0x10FFFF, 2}}},
      {"a group count past the subtable's end", {{3, 10, {{0x10000, 0x10000, 1}}, 12, 0x7FFFFFFF}}, 100,
       {{0x10000, 1}}},
      {"no format 12 table", {{3, 1, {{0x10000, 0x10000, 1}}, 4}}, 100, {}},
      {"a table of another platform", {{1, 0, {{0x10000, 0x10000, 1}}}}, 100, {}},
      {"the Unicode platform's", {{0, 4, {{0x10000, 0x10000, 1}}}}, 100, {{0x10000, 1}}},
      {"the Windows table before the Unicode one",
       {{0, 4, {{0x10000, 0x10000, 1}}}, {3, 10, {{0x10000, 0x10000, 2}}}, {0, 6, {{0x10000, 0x10000, 3}}}},
       100,
       {{0x10000, 2}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(truetype_glyphs_beyond_bmp(font_with_cmap(c.subtables), c.glyph_count), c.want) << c.name;
  }

  // However many characters the groups name, the lowest kMaxGlyphsBeyondBmp are taken.
  const Glyphs many = truetype_glyphs_beyond_bmp(
      font_with_cmap({{3, 10, {{0x20000, 0x10FFFF, 1}, {0x10000, 0x1FFFF, 1}}}}), 0xFFFF);
  ASSERT_EQ(many.size(), kMaxGlyphsBeyondBmp);
  EXPECT_EQ(many.front(), (TrueTypeGlyph{0x10000, 1}));
  EXPECT_EQ(many.back(), (TrueTypeGlyph{0x10000 + kMaxGlyphsBeyondBmp - 1, kMaxGlyphsBeyondBmp}));

  // A file cut inside its character map, or one whose subtable lies past it, gives none.
  const std::string whole = font_with_cmap({{3, 10, {{0x10000, 0x10000, 1}}}});
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    EXPECT_TRUE(truetype_glyphs_beyond_bmp(whole.substr(0, cut), 100).empty()) << cut;
  }
}

}  // namespace
}  // namespace tv
