// The PDF invoice's text rules and drawing operations: safe text, wrapping by character
// count, plain lines from the view's HTML lines, money texts with and without the embedded
// font, short dates and row heights.
#include "retainer/documents/pdf_texts.h"

#include <gtest/gtest.h>

#include <unicode/utf8.h>

#include <string>
#include <vector>

#include "retainer/documents/pdf_drawing.h"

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

TEST(WrapPdfText, FillsGreedilyByCharacters) {
  using Lines = std::vector<std::string>;
  const std::string word60(60, 'w');
  const std::string exact44 = std::string(20, 'a') + " " + std::string(23, 'b');
  const std::string over45 = std::string(20, 'a') + " " + std::string(24, 'b');
  struct Case {
    std::string text;
    std::size_t width;
    Lines want;
  };
  const Case cases[] = {
      {"", 44, {}},
      {"   ", 44, {}},
      {"a b", 3, {"a b"}},
      {"a b", 2, {"a", "b"}},
      {word60 + " x", 44, {word60, "x"}},
      {"x " + word60, 44, {"x", word60}},
      {"one   two", 44, {"one two"}},
      {exact44, 44, {exact44}},
      {over45, 44, {std::string(20, 'a'), std::string(24, 'b')}},
      {"a\tb\vc\fd", 1, {"a", "b", "c", "d"}},
      {"a\u00A0b", 1, {"a", "b"}},  // a no-break space becomes a space and separates words
      {"Straße", 7, {"Strasse"}},     // widths count the safe text
      {"\nlead and trail\r\n", 44, {"lead and trail"}},
  };
  for (const Case& c : cases) EXPECT_EQ(wrap_pdf_text(c.text, c.width), c.want) << c.text;
}

TEST(PdfInvoiceRowHeight, CountsWrappedLines) {
  struct Case {
    PdfInvoiceRow row;
    float want;
  };
  const std::string three_lines = std::string(40, 'a') + " " + std::string(40, 'b') + " " + std::string(40, 'c');
  const Case cases[] = {
      {{"", "", "1", "2", "3"}, 7.0f},
      {{"Monthly retainer", "12.0h used of 20.0h included", "", "", ""}, 16.0f},
      {{three_lines, "", "", "", ""}, 20.5f},
      {{"a", std::string(51, 'd') + " e", "", "", ""}, 20.5f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(pdf_invoice_row_height(c.row), c.want) << c.row.description;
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
      {"&quot;Zoë&quot;", {"\"Zoe\""}},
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
    EXPECT_EQ(format_invoice_money_pdf(config, Money{123450}, c.font), c.want) << c.symbol << " " << c.font;
    // A rate takes the same prefix and keeps its decimals.
    std::string rate = c.want;
    rate.replace(rate.find("1,234.50"), 8, "12.375");
    EXPECT_EQ(format_invoice_rate_pdf(config, 12.375, c.font), rate) << c.symbol << " " << c.font;
  }
}

TEST(PdfShortDate, DayWithoutZeroAndMonthAbbreviation) {
  EXPECT_EQ(pdf_short_date(make_date(2025, 3, 1)), "1 Mar");
  EXPECT_EQ(pdf_short_date(make_date(2025, 1, 30)), "30 Jan");
  EXPECT_EQ(pdf_short_date(make_date(2025, 5, 5)), "5 May");
  EXPECT_EQ(pdf_short_date(make_date(2024, 12, 31)), "31 Dec");
}

TEST(PdfDrawing, TextsRulesAndPages) {
  PdfOps ops;
  PdfPages pages;
  pdf_text(ops, PdfFont::HelveticaBold, 26.0f, 16.0f, 276.0f, "Invoice Straße\n");
  pdf_money_text(ops, true, 8.5f, 138.0f, 200.0f, "€1\r\n2");
  pdf_money_text(ops, false, 8.5f, 170.0f, 200.0f, "€1");
  pdf_line(ops, 211.0f, 211.0f);
  ASSERT_EQ(ops.size(), 4u);
  EXPECT_EQ(std::get<PdfTextOp>(ops[0]), (PdfTextOp{PdfFont::HelveticaBold, 26.0f, 16.0f, 276.0f, "Invoice Strasse "}));
  EXPECT_EQ(std::get<PdfTextOp>(ops[1]), (PdfTextOp{PdfFont::Added, 8.5f, 138.0f, 200.0f, "€1  2"}));
  EXPECT_EQ(std::get<PdfTextOp>(ops[2]), (PdfTextOp{PdfFont::Helvetica, 8.5f, 170.0f, 200.0f, "EUR1"}));
  EXPECT_EQ(std::get<PdfLineOp>(ops[3]), (PdfLineOp{211.0f, 211.0f}));
  pdf_finish_page(pages, ops);
  EXPECT_TRUE(ops.empty());
  pdf_finish_page(pages, ops);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].ops.size(), 4u);
  EXPECT_TRUE(pages[1].ops.empty());
}

}  // namespace
}  // namespace tv
