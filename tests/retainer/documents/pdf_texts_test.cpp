// The PDF invoice's text rules and drawing operations: safe text for the standard fonts, plain
// lines from the view's HTML lines, money texts with and without the embedded fonts, short
// dates, and texts drawn run by run.
#include "retainer/documents/pdf_texts.h"

#include <gtest/gtest.h>

#include <unicode/utf8.h>

#include <string>
#include <vector>

#include "retainer/documents/pdf_drawing.h"
#include "retainer/documents/pdf_writer.h"

namespace tv {
namespace {

std::string utf8_of(char32_t c) {
  char buf[4];
  int32_t len = 0;
  U8_APPEND_UNSAFE(reinterpret_cast<uint8_t*>(buf), len, static_cast<UChar32>(c));
  return std::string(buf, static_cast<std::size_t>(len));
}

TEST(PdfSafeText, TransliteratesOrMarks) {
  struct Case {
    std::string text;
    std::string want;
  };
  const Case cases[] = {
      {"Straße", "Strasse"},
      {"Łódź", "Lodz"},
      {"Ærø", "AEro"},
      {"€5", "EUR5"},
      {"£5 ¥5", "GBP5 JPY5"},
      {"日本", "??"},
      {"a\r\nb", "a  b"},
      {"a\tb", "a\tb"},
      {"ı İ ĸ ŉ", "i I k n"},
      {"Þ þ × ÷ Ĳ ŋ ſ ¢", "? ? ? ? ? ? ? ?"},
      {"e\u0301", "e?"},  // decomposed accents are not composed first
      {"\u00A0x", " x"},
      {"\u2013\u2014\u2018\u2019\u201C\u201D", "--''\"\""},
      {"\u2015\u201A\u201B\u0085", "????"},
      {"Œuvre œ", "OEuvre oe"},
      {"Ŵŵ Ŷŷ Ÿ Źźżž", "Ww Yy Y Zzzz"},
      {"O'Brien (a) \\ test", "O'Brien (a) \\ test"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"\xFF\xFE", "??"},  // ill-formed bytes are one unknown character each
  };
  for (const Case& c : cases) EXPECT_EQ(pdf_safe_text(c.text), c.want) << c.text;
}

TEST(PdfSafeText, IsAsciiAndSettlesAfterOnePass) {
  std::vector<char32_t> points;
  for (char32_t c = 0; c <= 0x17F; ++c) points.push_back(c);
  for (char32_t c = 0x2010; c <= 0x2030; ++c) points.push_back(c);
  points.push_back(0x20AC);
  points.push_back(0x1F4B0);
  for (char32_t c : points) {
    const std::string once = pdf_safe_text(utf8_of(c));
    for (unsigned char b : once) ASSERT_LT(b, 0x80) << "U+" << std::hex << static_cast<unsigned>(c);
    ASSERT_FALSE(once.empty());
    EXPECT_EQ(pdf_safe_text(once), once) << "U+" << std::hex << static_cast<unsigned>(c);
  }
}

TEST(HtmlToPlainLines, UndoesTheHtmlOfTheView) {
  using Lines = std::vector<std::string>;
  struct Case {
    std::string text;
    Lines want;
  };
  const Case cases[] = {
      {"Main Street 1<br />Springfield", {"Main Street 1", "Springfield"}},
      {"A &amp; B", {"A & B"}},
      {"&amp;lt;", {"&lt;"}},
      {"a&lt;br /&gt;b", {"a<br />b"}},
      {"", {}},
      {"one<br>two\r\nthree\n", {"one", "two", "three"}},
      {"x<br />   <br /><br />y", {"x", "y"}},
      {"  kept as is ", {"  kept as is "}},
      {"&quot;Zoë&quot;", {"\"Zoë\""}},
      {"Ελένη<br />\u00A0<br />Łódź", {"Ελένη", "Łódź"}},
  };
  for (const Case& c : cases) EXPECT_EQ(html_to_plain_lines(c.text), c.want) << c.text;
}

TEST(FormatInvoiceMoneyPdf, CodeInPlaceOfAnUnshowableSymbol) {
  struct Case {
    const char* symbol;
    const char* code;
    bool font;
    const char* want;
  };
  const Case cases[] = {
      {"$", "USD", true, "$1,234.50"},
      {"$", "USD", false, "$1,234.50"},
      {"€", "EUR", false, "EUR 1,234.50"},
      {"€", "EUR", true, "€1,234.50"},
      {"Kč", "CZK", false, "CZK 1,234.50"},
      {" CHF ", "CHF", false, "CHF 1,234.50"},
      {"zł", " pln ", false, "PLN 1,234.50"},
  };
  for (const Case& c : cases) {
    Config config;
    config.currency_symbol = c.symbol;
    config.currency_code = c.code;
    const InvoiceCurrency currency = invoice_currency(config);
    EXPECT_EQ(format_invoice_money_pdf(currency, Money{123450}, c.font), c.want) << c.symbol << " " << c.font;
    // A rate takes the same prefix and keeps its decimals.
    std::string rate = c.want;
    rate.replace(rate.find("1,234.50"), 8, "12.375");
    EXPECT_EQ(format_invoice_rate_pdf(currency, 12.375, c.font), rate) << c.symbol << " " << c.font;
  }
}

TEST(PdfShortDate, DayWithoutZeroAndMonthAbbreviation) {
  EXPECT_EQ(pdf_short_date(make_date(2025, 3, 1)), "1 Mar");
  EXPECT_EQ(pdf_short_date(make_date(2025, 1, 30)), "30 Jan");
  EXPECT_EQ(pdf_short_date(make_date(2025, 5, 5)), "5 May");
  EXPECT_EQ(pdf_short_date(make_date(2024, 12, 31)), "31 Dec");
}

TEST(PdfDrawing, TextsRulesAndPages) {
  const PdfFonts& fonts = built_in_pdf_fonts();
  PdfOps ops;
  PdfPages pages;
  pdf_text(ops, fonts, PdfWeight::Bold, 26.0f, 16.0f, 276.0f, "Invoice Straße\n");
  // A character the bold face lacks is drawn in the regular one, right after the text before it.
  pdf_text(ops, fonts, PdfWeight::Bold, 8.5f, 138.0f, 200.0f, "€1\uF0002");
  pdf_text(ops, standard_pdf_fonts(), PdfWeight::Regular, 8.5f, 170.0f, 200.0f, "€1");
  pdf_line(ops, 211.0f, 211.0f);
  ASSERT_EQ(ops.size(), 6u);
  EXPECT_EQ(std::get<PdfTextOp>(ops[0]), (PdfTextOp{PdfFont::SansBold, 26.0f, 16.0f, 276.0f, "Invoice Straße "}));
  EXPECT_EQ(std::get<PdfTextOp>(ops[1]), (PdfTextOp{PdfFont::SansBold, 8.5f, 138.0f, 200.0f, "€1"}));
  const float after = 138.0f + fonts.width_mm(PdfWeight::Bold, 8.5f, "€1");
  EXPECT_EQ(std::get<PdfTextOp>(ops[2]), (PdfTextOp{PdfFont::Sans, 8.5f, after, 200.0f, "\uF000"}));
  EXPECT_EQ(std::get<PdfTextOp>(ops[3]).font, PdfFont::SansBold);
  EXPECT_EQ(std::get<PdfTextOp>(ops[3]).text, "2");
  EXPECT_EQ(std::get<PdfTextOp>(ops[4]), (PdfTextOp{PdfFont::Helvetica, 8.5f, 170.0f, 200.0f, "EUR1"}));
  EXPECT_EQ(std::get<PdfLineOp>(ops[5]), (PdfLineOp{211.0f, 211.0f}));
  pdf_finish_page(pages, ops);
  EXPECT_TRUE(ops.empty());
  pdf_finish_page(pages, ops);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].ops.size(), 6u);
  EXPECT_TRUE(pages[1].ops.empty());
}

}  // namespace
}  // namespace tv
