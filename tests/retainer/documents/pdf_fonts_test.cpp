// The faces of the PDF invoice: which font draws each character of a text, what no face has,
// the widths the layout measures with, and wrapping by those widths.
#include "retainer/documents/pdf_fonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "retainer/documents/pdf_writer.h"

namespace tv {
namespace {

using Lines = std::vector<std::string>;

std::string joined(const std::vector<PdfRun>& runs) {
  std::string out;
  for (const PdfRun& r : runs) out += r.text;
  return out;
}

TEST(PdfFonts, EmbeddedFacesKeepTheTextAndMarkOnlyWhatNoFaceHas) {
  const PdfFonts& fonts = built_in_pdf_fonts();
  ASSERT_TRUE(fonts.is_embedded());
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"Zoë Ørsted Consulting", "Zoë Ørsted Consulting"},
      {"Łódź, Hauptstraße 5", "Łódź, Hauptstraße 5"},
      {"Ελένη Παπαδοπούλου", "Ελένη Παπαδοπούλου"},
      {"Иван Петров", "Иван Петров"},
      {"Nguyễn Văn An…", "Nguyễn Văn An…"},
      {"€ £ ¥ ₹ zł", "€ £ ¥ ₹ zł"},
      {"日本語", "???"},                           // no embedded face has these
      {"X \U00010300 \U0001D7DD \U0001F643 \U0001F600 \u263A Y",  // past U+FFFF as well
       "X \U00010300 \U0001D7DD \U0001F643 \U0001F600 \u263A Y"},
      {"a\U0001F9E0b\U0001D11E", "a?b?"},          // what they lack there is missing as anywhere
      {"line\r\nbreak\ttab", "line  break tab"},  // white space without a glyph shows as a space
      {std::string("a\0b", 3), "a?b"},
      {"\xFF", "?"},
  };
  for (const Case& c : cases) {
    for (PdfWeight weight : {PdfWeight::Regular, PdfWeight::Bold}) {
      const auto runs = fonts.runs(weight, 10.0f, c.text);
      EXPECT_EQ(joined(runs), c.shown) << c.text;
      for (const PdfRun& r : runs) {
        EXPECT_EQ(r.font, weight == PdfWeight::Bold ? PdfFont::SansBold : PdfFont::Sans) << c.text;
      }
    }
  }
}

TEST(PdfFonts, ACharacterTheBoldFaceLacksIsDrawnInTheRegularOne) {
  const PdfFonts& fonts = built_in_pdf_fonts();
  // DejaVu Sans has glyphs at U+F000 (private use) that DejaVu Sans Bold has not.
  const auto runs = fonts.runs(PdfWeight::Bold, 10.0f, "ab\uF000cd");
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0], (PdfRun{PdfFont::SansBold, "ab", runs[0].width_mm}));
  EXPECT_EQ(runs[1], (PdfRun{PdfFont::Sans, "\uF000", runs[1].width_mm}));
  EXPECT_EQ(runs[2], (PdfRun{PdfFont::SansBold, "cd", runs[2].width_mm}));
  EXPECT_FLOAT_EQ(runs[0].width_mm + runs[1].width_mm + runs[2].width_mm,
                  fonts.width_mm(PdfWeight::Bold, 10.0f, "ab\uF000cd"));
}

TEST(PdfFonts, WidthsAreTheFacesOwnAtTheirSize) {
  const PdfFonts& fonts = built_in_pdf_fonts();
  // DejaVu Sans: "i" is 569 and "W" 2025 of 2048 units to the em, each cut to thousandths as the
  // font's width array holds them: 277 and 988. At 10 pt (3.5278 mm to the em) that is
  // 0.9772 mm and 3.4854 mm.
  EXPECT_NEAR(fonts.width_mm(PdfWeight::Regular, 10.0f, "i"), 0.9772f, 1e-3);
  EXPECT_NEAR(fonts.width_mm(PdfWeight::Regular, 10.0f, "W"), 3.4854f, 1e-3);
  EXPECT_NEAR(fonts.width_mm(PdfWeight::Regular, 20.0f, "iW"), 2 * (0.9772f + 3.4854f), 2e-3);
  // Past U+FFFF too: U+1F600 is 2135 units, 1042 thousandths, 3.6760 mm at 10 pt.
  EXPECT_NEAR(fonts.width_mm(PdfWeight::Regular, 10.0f, "\U0001F600"), 3.6760f, 1e-3);
  EXPECT_GT(fonts.width_mm(PdfWeight::Bold, 10.0f, "Invoice"), fonts.width_mm(PdfWeight::Regular, 10.0f, "Invoice"));
  EXPECT_EQ(fonts.width_mm(PdfWeight::Regular, 10.0f, ""), 0.0f);
}

TEST(PdfFonts, StandardFontsFoldToAscii) {
  const PdfFonts& fonts = standard_pdf_fonts();
  EXPECT_FALSE(fonts.is_embedded());
  struct Case {
    std::string text;
    PdfWeight weight;
    std::string shown;
  };
  const Case cases[] = {
      {"Łódź Straße", PdfWeight::Regular, "Lodz Strasse"},
      {"Ελένη", PdfWeight::Bold, "?????"},
      {"€5", PdfWeight::Regular, "EUR5"},
      // White space they lack shows as a space, as in the embedded faces, and wraps as one.
      {"a\u0085b\u2028c\u3000d\u202Fe", PdfWeight::Regular, "a b c d e"},
  };
  for (const Case& c : cases) {
    const auto runs = fonts.runs(c.weight, 9.0f, c.text);
    ASSERT_EQ(runs.size(), 1u) << c.text;
    EXPECT_EQ(runs[0].text, c.shown);
    EXPECT_EQ(runs[0].font, c.weight == PdfWeight::Bold ? PdfFont::HelveticaBold : PdfFont::Helvetica);
  }
  EXPECT_EQ(fonts.wrap(PdfWeight::Regular, 9.0f, "a\u0085b\u2028c\u3000d\u202Fe", 100.0f), (Lines{"a b c d e"}));
  // A no-break space they show as a space does not make a line of its own.
  EXPECT_EQ(fonts.wrap(PdfWeight::Regular, 9.0f, "\u00A0abc", fonts.width_mm(PdfWeight::Regular, 9.0f, "abc")),
            (Lines{"abc"}));
  // Helvetica's own widths: "i" 222 and "W" 944 thousandths of the em.
  EXPECT_NEAR(fonts.width_mm(PdfWeight::Regular, 10.0f, "iW"), 1.166f * 3.52778f, 1e-3);
}

TEST(PdfFonts, WrapsByMeasuredWidth) {
  const PdfFonts& fonts = built_in_pdf_fonts();
  const auto width = [&](std::string_view text) { return fonts.width_mm(PdfWeight::Regular, 9.0f, text); };
  const std::string word(40, 'W');
  struct Case {
    std::string text;
    float width;
    Lines want;
  };
  const Case cases[] = {
      {"", 50.0f, {}},
      {" \t\n ", 50.0f, {}},
      {"Zahlbar innerhalb 14 Tagen", width("Zahlbar innerhalb 14 Tagen"), {"Zahlbar innerhalb 14 Tagen"}},
      {"Zahlbar innerhalb 14 Tagen", width("Zahlbar innerhalb 14 Tagen") - 0.01f, {"Zahlbar innerhalb 14", "Tagen"}},
      {"Zahlbar innerhalb 14 Tagen", width("innerhalb"), {"Zahlbar", "innerhalb", "14 Tagen"}},
      {"  one \t two\r\n  three ", width("one two three"), {"one two three"}},
      {"Raghunathan-Consulting Services", width("Raghunathan-Consulting"), {"Raghunathan-Consulting", "Services"}},
      {"Raghunathan-Consulting", width("Raghunathan-"), {"Raghunathan-", "Consulting"}},
      {"ab cd", width("ab c"), {"ab", "cd"}},
      {"ab\u00A0cd", width("ab\u00A0c"), {"ab\u00A0c", "d"}},  // a no-break space is no place to end a line
      {"Zoë Ørsted", width("Ørsted"), {"Zoë", "Ørsted"}},
  };
  for (const Case& c : cases) EXPECT_EQ(fonts.wrap(PdfWeight::Regular, 9.0f, c.text, c.width), c.want) << c.text;

  // A word wider than the column is cut between characters, each piece as long as fits.
  const Lines pieces = fonts.wrap(PdfWeight::Regular, 9.0f, word + " x", width(std::string(15, 'W')));
  EXPECT_EQ(pieces, (Lines{std::string(15, 'W'), std::string(15, 'W'), std::string(10, 'W') + " x"}));
  // Never between a letter and its combining accent, and at least one character a line.
  EXPECT_EQ(fonts.wrap(PdfWeight::Regular, 9.0f, "e\u0301e\u0301", 0.1f), (Lines{"e\u0301", "e\u0301"}));
  // A word cut where a space follows leaves no empty line and no line that starts with the space.
  EXPECT_EQ(fonts.wrap(PdfWeight::Regular, 9.0f, "ab cd", 0.1f), (Lines{"a", "b", "c", "d"}));
  EXPECT_EQ(fonts.wrap(PdfWeight::Regular, 9.0f, word + " x", width(std::string(40, 'W') + " x")), (Lines{word + " x"}));
  EXPECT_EQ(fonts.wrap(PdfWeight::Regular, 9.0f, word + " x", width(std::string(20, 'W') + " x")),
            (Lines{std::string(20, 'W'), std::string(20, 'W') + " x"}));
  EXPECT_EQ(fonts.wrap(PdfWeight::Regular, 9.0f, word + " x", width(std::string(20, 'W') + " ")),
            (Lines{std::string(20, 'W'), std::string(20, 'W'), "x"}));
}

TEST(PdfFonts, EveryWrappedLineFitsItsColumn) {
  const PdfFonts& fonts = built_in_pdf_fonts();
  const std::string texts[] = {
      "Priya Raghunathan Consulting Services and Advisory Partners LLP",
      "IBAN DE89 3704 0044 0532 0130 00 · BIC COBADEFFXXX · Verwendungszweck: Rechnungsnummer angeben",
      "https://billing.example.com/pay/very/long/path/that/keeps/going/on/and/on?invoice=INV-2026-0042",
      "Ελένη Παπαδοπούλου, Οδός Αθηνάς 12, 10551 Αθήνα",
  };
  for (const std::string& text : texts) {
    for (const float column : {20.0f, 45.0f, 72.0f}) {
      const Lines lines = fonts.wrap(PdfWeight::Bold, 11.0f, text, column);
      ASSERT_FALSE(lines.empty());
      std::string rejoined;
      for (const std::string& line : lines) {
        EXPECT_LE(fonts.width_mm(PdfWeight::Bold, 11.0f, line), column) << line;
        rejoined += line;
      }
      std::string letters;
      for (char c : text) {
        if (c != ' ') letters += c;
      }
      rejoined.erase(std::remove(rejoined.begin(), rejoined.end(), ' '), rejoined.end());
      EXPECT_EQ(rejoined, letters) << "nothing is lost or doubled: " << text;
    }
  }
}

}  // namespace
}  // namespace tv
