// White space, trimming, scalar counting, case mapping and UTF-8 validity and repair.
#include "support/text.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

namespace tv {
namespace {

TEST(WhiteSpace, IsExactlyTheUnicodeProperty) {
  // Checked against ICU's White_Space property over every code point.
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    bool want = u_hasBinaryProperty(c, UCHAR_WHITE_SPACE);
    ASSERT_EQ(is_white_space(static_cast<char32_t>(c)), want) << std::hex << "U+" << c;
  }
}

TEST(WhiteSpace, LeavesOutTheLookalikes) {
  for (char32_t c : {U'\u200B', U'\u180E', U'\uFEFF', U'\u2060', U'\u0000', U'\u001C'}) {
    EXPECT_FALSE(is_white_space(c)) << std::hex << static_cast<unsigned>(c);
  }
  for (char32_t c : {U'\u00A0', U'\u202F', U'\u2007', U'\u0085', U'\u3000'}) {
    EXPECT_TRUE(is_white_space(c)) << std::hex << static_cast<unsigned>(c);
  }
}

TEST(Trim, RemovesWhiteSpaceAtBothEnds) {
  struct Case {
    std::string in;
    std::string both, start, end;
  };
  const Case cases[] = {
      {"  Acme ", "Acme", "Acme ", "  Acme"},
      {"a b", "a b", "a b", "a b"},
      {"", "", "", ""},
      {" \t\n\r\v\f", "", "", ""},
      {"\u00A0\u3000Site\u2029\u0085", "Site", "Site\u2029\u0085", "\u00A0\u3000Site"},
      {"\u2000x\u200A", "x", "x\u200A", "\u2000x"},
      {"\u1680 \u205F\u202F", "", "", ""},
      // Not white space: zero width space, byte order mark, Mongolian vowel separator.
      {"\u200Bx\u200B", "\u200Bx\u200B", "\u200Bx\u200B", "\u200Bx\u200B"},
      {"\uFEFFx", "\uFEFFx", "\uFEFFx", "\uFEFFx"},
      {"\u180E", "\u180E", "\u180E", "\u180E"},
      // Ill-formed bytes are kept as they are, never taken for white space.
      {" \xff ", "\xff", "\xff ", " \xff"},
      {"\xe2\x80 ", "\xe2\x80", "\xe2\x80 ", "\xe2\x80"},
      {" \xe2\x80\xa8", "", "", ""},  // U+2028 written out fully
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trim(c.in), c.both) << c.in;
    EXPECT_EQ(trim_start(c.in), c.start) << c.in;
    EXPECT_EQ(trim_end(c.in), c.end) << c.in;
    EXPECT_EQ(is_blank(c.in), c.both.empty()) << c.in;
  }
}

TEST(Chars, CountsAndCutsByScalarValue) {
  struct Case {
    std::string in;
    std::size_t count;
    std::size_t n;
    std::string first_n;
  };
  const Case cases[] = {
      {"", 0, 3, ""},
      {"abc", 3, 2, "ab"},
      {"a\u00DF\u20AC\U0001F600", 4, 2, "a\u00DF"},
      {"a\u00DF\u20AC\U0001F600", 4, 3, "a\u00DF\u20AC"},
      {"\U0001F600\U0001F600", 2, 1, "\U0001F600"},
      {"e\u0301", 2, 1, "e"},  // a combining accent is a character of its own
      {"abc", 3, 0, ""},
      {"abc", 3, 10, "abc"},
      // Each ill-formed sequence counts as one character and is never split.
      {"\xff\xfe", 2, 1, "\xff"},
      {"a\xe2\x82", 2, 2, "a\xe2\x82"},
      {"\xe2\x82" "b", 2, 1, "\xe2\x82"},
      {"\xf0\x9f\x98", 1, 1, "\xf0\x9f\x98"},
      {"\xed\xa0\x80", 3, 1, "\xed"},  // an encoded surrogate is not a scalar value
  };
  for (const auto& c : cases) {
    EXPECT_EQ(char_count(c.in), c.count) << c.in;
    EXPECT_EQ(take_chars(c.in, c.n), c.first_n) << c.in;
  }
}

TEST(Case, UsesTheFullMappingsOfNoLanguage) {
  struct Case {
    std::string in, upper, lower;
  };
  const Case cases[] = {
      {"Acme GmbH", "ACME GMBH", "acme gmbh"},
      {"\u00DF" "a", "SSA", "\u00DF" "a"},              // sharp s becomes two letters
      {"\uFB00" "a", "FFA", "\uFB00" "a"},              // ligature ff
      {"stra\u00DF" "e", "STRASSE", "stra\u00DF" "e"},
      {"\u0130", "\u0130", "i\u0307"},                  // capital I with dot above
      {"i", "I", "i"},                                  // no Turkish dotted capital
      {"\u0149", "\u02BCN", "\u0149"},                  // n preceded by apostrophe
      {"\u01C5", "\u01C4", "\u01C6"},                   // title-case digraph
      {"\u039F\u0394\u039F\u03A3", "\u039F\u0394\u039F\u03A3", "\u03BF\u03B4\u03BF\u03C2"},
      {"\U00010400", "\U00010400", "\U00010428"},       // Deseret, outside the BMP
      {"", "", ""},
      {"a\xff" "b", "A\xff" "B", "a\xff" "b"},           // ill-formed bytes pass through
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_upper(c.in), c.upper) << c.in;
    EXPECT_EQ(to_lower(c.in), c.lower) << c.in;
  }
}

TEST(Utf8, ValidOnlyForWellFormedScalarValues) {
  struct Case {
    std::string in;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain", true},
      {"\u20AC \U0001F600 \U0010FFFF \uFFFF", true},
      {std::string("a\0b", 3), true},
      {"\xff", false},
      {"\x80", false},                // a continuation byte alone
      {"\xc3", false},                // cut short
      {"\xe2\x82", false},
      {"\xc0\xaf", false},            // overlong "/"
      {"\xe0\x80\xaf", false},        // overlong "/"
      {"\xed\xa0\x80", false},        // surrogate D800
      {"\xed\xbf\xbf", false},        // surrogate DFFF
      {"\xf4\x90\x80\x80", false},    // above U+10FFFF
      {"\xf8\x88\x80\x80\x80", false},
      {"ok\xc3(", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.in), c.valid) << c.in;
  // ASCII is passed over eight bytes at a time: each case again at every place in and around
  // such a stretch.
  const std::string ascii(20, 'a');
  for (const auto& c : cases) {
    for (std::size_t before = 0; before <= 17; ++before) {
      EXPECT_EQ(is_valid_utf8(ascii.substr(0, before) + c.in + ascii), c.valid) << c.in << " after " << before;
      EXPECT_EQ(is_valid_utf8(ascii.substr(0, before) + c.in), c.valid) << c.in << " after " << before;
    }
  }
}

TEST(ToValidUtf8, ReplacesEveryByteOutsideAWellFormedSequence) {
  struct Case {
    std::string in, want;
  };
  const std::string r = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"plain", "plain"},
      {"\xE2\x82\xAC \xF0\x9F\x98\x80", "\xE2\x82\xAC \xF0\x9F\x98\x80"},  // kept whole
      {"a\xff", "a" + r},
      {"\xC0\xAF", r + r},                   // overlong
      {"\xED\xA0\x80", r + r + r},           // a surrogate
      {"\xE2\x82", r + r},                   // cut short
      {"\xF4\x90\x80\x80", r + r + r + r},   // above U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(to_valid_utf8(c.in), c.want) << c.in;
}

TEST(ToValidUtf8, ReplacesEachByteOfACutShortSequenceAmongAscii) {
  // One replacement a byte, not one for the longest ill-formed run, wherever the fast checks
  // over ASCII stop.
  const std::string r = "\xEF\xBF\xBD";
  const std::string ascii(40, 'a');
  for (std::size_t before = 0; before <= 33; ++before) {
    const std::string head = ascii.substr(0, before);
    EXPECT_EQ(to_valid_utf8(head + "\xE0\xA0x" + ascii), head + r + r + "x" + ascii) << before;
    EXPECT_EQ(to_valid_utf8(head + "\xF0\x9F\x98"), head + r + r + r) << before;
    EXPECT_EQ(to_valid_utf8(head + "\xC3\xA9"), head + "\xC3\xA9") << before;
  }
}

TEST(AsciiLower, ChangesOnlyTheAsciiCapitals) {
  struct Case {
    std::string in, want;
  };
  const Case cases[] = {
      {"", ""},
      {"PDF", "pdf"},
      {"HtTpS://", "https://"},
      {"@[`{", "@[`{"},                            // the bytes beside 'A'-'Z' and 'a'-'z'
      {"\xC3\x84X\xC3\xA4", "\xC3\x84x\xC3\xA4"},  // "ÄXä": only the X
      {std::string("A\0B", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(ascii_lower(c.in), c.want) << c.in;
}

}  // namespace
}  // namespace tv
