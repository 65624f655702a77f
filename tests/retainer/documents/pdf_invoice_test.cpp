// The PDF invoice: positions and page breaks checked on the drawing operations, the grouping
// of hourly rows, and the written file checked with poppler-utils.
#include "retainer/documents/pdf_invoice.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <set>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "test_support/document_test_support.h"
#include "test_support/image_fixtures.h"
#include "test_support/scoped_env.h"
#include "retainer/branding/branding.h"
#include "retainer/documents/embedded_font.h"
#include "retainer/documents/pdf_writer.h"
#include "support/scalar_walk.h"

namespace tv {
namespace {

using namespace documents_testing;

InvoiceExportView base_view() {
  InvoiceExportView v;
  v.config.currency_symbol = "€";
  v.config.currency_code = "EUR";
  v.config.week_start_day = 1;
  v.invoice.hourlyRate = 100;
  v.invoice.usedHours = 12.5;
  v.month_label = "March 2025";
  v.invoice_number = "INV-007";
  v.billing_model = "hourly";
  v.terms = "Due on receipt";
  v.sender_name = "Sam Smith";
  v.recipient_name = "O'Brien Ltd";
  v.subtotal = Money{125000};
  v.total = Money{125000};
  v.balance_due = Money{125000};
  return v;
}

// The view as the builder hands it on: what follows from its fields filled in.
InvoiceExportView finished(InvoiceExportView v) {
  finish_invoice_export_view(v);
  return v;
}

std::vector<PdfTextOp> texts(const PdfPage& page) {
  std::vector<PdfTextOp> out;
  for (const PdfOp& op : page.ops) {
    if (const auto* t = std::get_if<PdfTextOp>(&op)) out.push_back(*t);
  }
  return out;
}

std::vector<float> rules(const PdfPage& page) {
  std::vector<float> out;
  for (const PdfOp& op : page.ops) {
    if (const auto* l = std::get_if<PdfLineOp>(&op)) out.push_back(l->y1);
  }
  return out;
}

// The y of the first text on the page that starts with `prefix`, or -1.
float y_of(const PdfPage& page, std::string_view prefix) {
  for (const PdfTextOp& t : texts(page)) {
    if (t.text.rfind(prefix, 0) == 0) return t.y;
  }
  return -1.0f;
}

TEST(PdfInvoiceLayout, HeadingPositions) {
  InvoiceExportView v = base_view();
  PdfPages pages = layout_invoice_pdf(finished(v), built_in_pdf_fonts(), std::nullopt);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(y_of(pages[0], "Invoice #INV-007"), 266.0f);
  EXPECT_EQ(y_of(pages[0], "Month: March 2025"), 260.0f);
  EXPECT_EQ(y_of(pages[0], "Prepared for"), 261.0f);
  EXPECT_EQ(y_of(pages[0], "O'Brien Ltd"), 256.0f);
  EXPECT_EQ(rules(pages[0]).at(0), 236.0f);

  pages = layout_invoice_pdf(finished(v), built_in_pdf_fonts(), PdfImageSize{1600, 800});
  const auto* image = std::get_if<PdfImageOp>(&pages[0].ops.at(0));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->x, 16.0f);
  EXPECT_EQ(image->y, 258.0f);
  EXPECT_NEAR(image->width_mm(), 44.0f, 1e-4);
  EXPECT_NEAR(image->height_mm(), 22.0f, 1e-4);
  EXPECT_EQ(y_of(pages[0], "Invoice"), 244.0f);
  EXPECT_EQ(y_of(pages[0], "Invoice #"), 234.0f);
  EXPECT_EQ(y_of(pages[0], "Month:"), 228.0f);

  struct Size {
    unsigned w, h;
    float want_w, want_h;
  };
  for (const Size s : {Size{1600, 1600, 22.0f, 22.0f}, Size{100, 50, 8.4667f, 4.2333f}}) {
    const PdfPages logo_pages = layout_invoice_pdf(finished(v), built_in_pdf_fonts(), PdfImageSize{s.w, s.h});
    const auto* img = std::get_if<PdfImageOp>(&logo_pages[0].ops.at(0));
    ASSERT_NE(img, nullptr);
    EXPECT_NEAR(img->width_mm(), s.want_w, 1e-3);
    EXPECT_NEAR(img->height_mm(), s.want_h, 1e-3);
  }

  v.sender_address_html = "1 Road<br />Kiel";
  v.recipient_address_html = "Main St 1<br />Springfield";
  v.invoice_to = "ap@acme.test";
  v.purchase_order = "PO-7";
  pages = layout_invoice_pdf(finished(v), built_in_pdf_fonts(), std::nullopt);
  const PdfPage& p = pages[0];
  EXPECT_EQ(y_of(p, "1 Road"), 269.0f);
  EXPECT_EQ(y_of(p, "Kiel"), 264.0f);
  EXPECT_EQ(y_of(p, "Prepared for"), 251.0f);
  EXPECT_EQ(y_of(p, "O'Brien Ltd"), 246.0f);
  EXPECT_EQ(y_of(p, "Main St 1"), 241.0f);
  EXPECT_EQ(y_of(p, "Springfield"), 236.0f);
  EXPECT_EQ(y_of(p, "ap@acme.test"), 231.0f);
  EXPECT_EQ(y_of(p, "PO / reference: PO-7"), 226.0f);
  EXPECT_EQ(rules(p).at(0), 211.0f);
  EXPECT_EQ(y_of(p, "Description"), 202.0f);
  EXPECT_EQ(rules(p).at(1), 199.5f);
  EXPECT_EQ(y_of(p, "Consulting services for March 2025"), 195.0f);
}

TEST(PdfInvoiceLayout, RowsByModel) {
  struct Case {
    const char* model;
    double overage;
    bool lines;
    std::vector<std::string> descriptions;
    std::string hours;
  };
  const Case cases[] = {
      {"retainerFlat", 4, false, {"Monthly retainer fee for March 2025"}, "20.00"},
      {"retainerPlusOverage", 0, false, {"Monthly retainer fee for March 2025"}, "20.00"},
      {"retainerPlusOverage", 2.5, false, {"Monthly retainer fee for March 2025", "Overage hours"}, "20.00"},
      {"hourly", 0, false, {"Consulting services for March 2025"}, "12.50"},
      {"hourly", 0, true, {"Week of 3 Mar - Website"}, "3.50"},
  };
  for (const Case& c : cases) {
    InvoiceExportView v = base_view();
    v.billing_model = c.model;
    v.invoice.overageHours = c.overage;
    v.invoice.includedHours = 20;
    if (c.lines) v.work_lines = {{"Website", "", 1.5, make_date(2025, 3, 5)}, {"Website", "", 2, make_date(2025, 3, 6)}};
    const PdfPages pages = layout_invoice_pdf(finished(v), standard_pdf_fonts(), std::nullopt);
    std::vector<std::string> got;
    for (const PdfTextOp& t : texts(pages[0])) {
      if (t.font == PdfFont::HelveticaBold && t.size == 8.5f) got.push_back(t.text);
    }
    EXPECT_EQ(got, c.descriptions) << c.model;
    const float first_row = y_of(pages[0], c.descriptions[0]);
    bool found = false;
    for (const PdfTextOp& t : texts(pages[0])) found |= t.x == 116.0f && t.y == first_row && t.text == c.hours;
    EXPECT_TRUE(found) << c.model;
  }
}

TEST(PdfInvoiceLayout, GroupedHourlyRows) {
  struct Case {
    std::vector<InvoiceWorkLine> lines;
    unsigned week_start_day;
    std::vector<std::pair<std::string, std::string>> want;  // description, detail
  };
  const InvoiceWorkLine wed{"Website", "", 1, make_date(2025, 3, 5)};
  const InvoiceWorkLine thu{"Website", "", 2, make_date(2025, 3, 6)};
  const Case cases[] = {
      {{wed, thu}, 1, {{"Week of 3 Mar - Website", "Worked dates: 5, 6 Mar"}}},
      {{wed, thu}, 0, {{"Week of 2 Mar - Website", "Worked dates: 5, 6 Mar"}}},
      {{{"Website", "", 1, make_date(2025, 3, 1)}}, 1, {{"Week of 24 Feb - Website", "Worked dates: 1 Mar"}}},
      {{{"  ", "", 1, make_date(2025, 3, 5)}}, 1, {{"Week of 3 Mar - General", "Worked dates: 5 Mar"}}},
      {{{"Website", " Design ", 1, make_date(2025, 3, 5)}, wed},
       1,
       {{"Week of 3 Mar - Website", "Worked dates: 5 Mar - Design"}, {"Week of 3 Mar - Website", "Worked dates: 5 Mar"}}},
      {{wed, wed}, 1, {{"Week of 3 Mar - Website", "Worked dates: 5 Mar"}}},
      {{{"Website", "", 1, make_date(2025, 3, 8)}}, 9, {{"Week of 8 Mar - Website", "Worked dates: 8 Mar"}}},
  };
  for (const Case& c : cases) {
    InvoiceExportView v = base_view();
    v.config.week_start_day = static_cast<std::uint8_t>(c.week_start_day);
    v.work_lines = c.lines;
    const auto rows = grouped_hourly_pdf_rows(finished(v), true);
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& r : rows) got.emplace_back(r.description, r.detail);
    EXPECT_EQ(got, c.want) << c.week_start_day;
  }
  InvoiceExportView v = base_view();
  v.work_lines = {wed, wed};
  const auto rows = grouped_hourly_pdf_rows(finished(v), true);
  EXPECT_EQ(rows[0].hours, "2.00");
  EXPECT_EQ(rows[0].rate, "€100.00");
  EXPECT_EQ(rows[0].amount, "€200.00");

  // At 125 an hour ten minutes are 20.83: three of them bill 62.49, not the 62.50 of half an hour,
  // so that week's lines stand one by one and each multiplies out; the next week's two quarter
  // hours (31.25 each) still make one row.
  v.invoice.hourlyRate = 125;
  const auto ten = [](int day) { return InvoiceWorkLine{"Website", "", 1.0 / 6.0, make_date(2025, 3, day)}; };
  const auto quarter = [](int day) { return InvoiceWorkLine{"Website", "", 0.25, make_date(2025, 3, day)}; };
  v.work_lines = {ten(4), ten(5), ten(6), quarter(11), quarter(12)};
  std::vector<std::vector<std::string>> split;
  for (const auto& r : grouped_hourly_pdf_rows(finished(v), true)) split.push_back({r.detail, r.hours, r.amount});
  EXPECT_EQ(split, (std::vector<std::vector<std::string>>{{"Worked dates: 4 Mar", "10m", "€20.83"},
                                                          {"Worked dates: 5 Mar", "10m", "€20.83"},
                                                          {"Worked dates: 6 Mar", "10m", "€20.83"},
                                                          {"Worked dates: 11, 12 Mar", "0.50", "€62.50"}}));
  EXPECT_EQ(compact_pdf_worked_dates({make_date(2025, 2, 2), make_date(2025, 1, 30)}), "30 Jan, 2 Feb");
  EXPECT_EQ(compact_pdf_worked_dates({}), "");
}

// Hourly rows of one line each (h = 16 with their detail), so the page fills in known steps.
InvoiceExportView with_rows(std::size_t count) {
  InvoiceExportView v = base_view();
  for (std::size_t i = 0; i < count; ++i) {
    v.work_lines.push_back({"P" + std::to_string(i), "", 1, add_days(make_date(2025, 3, 3), static_cast<long long>(7 * (i % 4)))});
  }
  return v;
}

TEST(PdfInvoiceLayout, RowsBreakToANewPageUnderRepeatedLabels) {
  // The first row's top is 220 (no optional texts); a row of height 16 moves the next top
  // down by 16. The eleventh row's top is 60 (60 - 16 = 44 stays), the twelfth's would be 44
  // (44 - 16 = 28 is below 34): it opens a page.
  PdfPages pages = layout_invoice_pdf(finished(with_rows(11)), standard_pdf_fonts(), std::nullopt);
  EXPECT_EQ(y_of(pages[0], "Week of"), 220.0f);
  EXPECT_EQ(y_of(pages[0], "Week of 17 Mar - P10"), 60.0f);
  pages = layout_invoice_pdf(finished(with_rows(12)), standard_pdf_fonts(), std::nullopt);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(y_of(pages[1], "Description"), 276.0f);
  EXPECT_EQ(rules(pages[1]).at(0), 273.5f);
  EXPECT_EQ(y_of(pages[1], "Week of 24 Mar - P11"), 269.0f);
  EXPECT_EQ(y_of(pages[1], "Subtotal"), 269.0f - 16.0f - 3.0f);
}

// A row taller than a page starts where it is, its figures beside its first line, and goes on
// under the column labels of the next page; a heading column longer than a page goes on at the
// top of the next, and the table starts under it there.
TEST(PdfInvoiceLayout, BlocksTallerThanAPageContinueOnTheNext) {
  InvoiceExportView v = with_rows(1);
  std::string notes;
  for (int i = 0; notes.size() < 6000; ++i) notes += "note" + std::to_string(i) + " ";
  v.work_lines.push_back({"Long", notes, 2, make_date(2025, 3, 5)});
  PdfPages pages = layout_invoice_pdf(finished(v), built_in_pdf_fonts(), std::nullopt);
  ASSERT_GE(pages.size(), 3u);
  EXPECT_EQ(y_of(pages[0], "Week of 3 Mar - Long"), 220.0f - 16.0f);
  EXPECT_EQ(y_of(pages[0], "2.00"), 220.0f - 16.0f);
  EXPECT_EQ(y_of(pages[1], "Description"), 276.0f);
  EXPECT_EQ(rules(pages[1]).at(0), 273.5f);
  EXPECT_EQ(y_of(pages[1], "note"), 269.0f);
  EXPECT_EQ(y_of(pages[1], "2.00"), -1.0f);
  // Each page of the row is filled down to the floor of the table.
  float lowest = 300.0f;
  for (const PdfTextOp& t : texts(pages[1])) {
    if (t.text.rfind("note", 0) == 0) lowest = std::min(lowest, t.y);
  }
  EXPECT_GE(lowest - 11.5f, 34.0f);
  EXPECT_LT(lowest - 16.0f, 34.0f);

  v = base_view();
  std::string address;
  for (int i = 0; i < 60; ++i) address += "Line " + std::to_string(i) + "<br />";
  v.recipient_address_html = address;
  pages = layout_invoice_pdf(finished(v), built_in_pdf_fonts(), std::nullopt);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(y_of(pages[0], "Description"), -1.0f);
  EXPECT_EQ(y_of(pages[0], "Line 0"), 251.0f);
  EXPECT_EQ(y_of(pages[0], "Line 44"), 31.0f);
  EXPECT_EQ(y_of(pages[1], "Line 45"), 276.0f);
  EXPECT_EQ(y_of(pages[1], "Line 59"), 206.0f);
  EXPECT_EQ(rules(pages[1]).at(0), 206.0f - 5.0f - 15.0f);
}

TEST(PdfInvoiceLayout, TotalsMoveWholeAndInstructionsContinue) {
  // After n rows the next top is 220 - 16n. Untaxed the totals need 58: at 92 (8 rows)
  // 92 - 58 = 34 stays, at 76 they move. Taxed they need 65: 108 stays, 92 moves.
  struct Case {
    std::size_t rows;
    bool taxed;
    std::size_t pages;
    float subtotal_y;
  };
  const Case cases[] = {
      {8, false, 1, 89.0f}, {9, false, 2, 273.0f}, {7, true, 1, 105.0f}, {8, true, 2, 273.0f},
  };
  for (const Case& c : cases) {
    InvoiceExportView v = with_rows(c.rows);
    if (c.taxed) v.tax_amount = Money{100};
    const PdfPages pages = layout_invoice_pdf(finished(v), standard_pdf_fonts(), std::nullopt);
    ASSERT_EQ(pages.size(), c.pages) << c.rows << " " << c.taxed;
    EXPECT_EQ(y_of(pages.back(), "Subtotal"), c.subtotal_y) << c.rows << " " << c.taxed;
    if (c.pages == 2) {
      EXPECT_EQ(y_of(pages[0], "Subtotal"), -1.0f);
      EXPECT_EQ(y_of(pages[1], "Description"), -1.0f);  // no labels over the totals
    }
  }
  InvoiceExportView v = with_rows(1);
  v.tax_amount = Money{100};
  v.config.tax_rate = 8.5;
  v.config.tax_label = "  ";
  PdfPages pages = layout_invoice_pdf(finished(v), standard_pdf_fonts(), std::nullopt);
  EXPECT_EQ(y_of(pages[0], "Tax (8.50%)"), y_of(pages[0], "Subtotal") - 7.0f);
  EXPECT_EQ(y_of(pages[0], "Total"), y_of(pages[0], "Subtotal") - 14.0f);

  std::string long_text;
  for (int i = 0; i < 80; ++i) long_text += "Instruction line " + std::to_string(i) + "<br />";
  v = base_view();
  v.payment_instructions_html = long_text;
  pages = layout_invoice_pdf(finished(v), standard_pdf_fonts(), std::nullopt);
  ASSERT_EQ(pages.size(), 3u);
  int headings = 0;
  for (const PdfPage& p : pages) headings += y_of(p, "Payment instructions") >= 0 ? 1 : 0;
  EXPECT_EQ(headings, 1);
  EXPECT_EQ(y_of(pages[2], "Instruction line"), 276.0f);

  v.payment_instructions_html = "<br /><br />";
  pages = layout_invoice_pdf(finished(v), standard_pdf_fonts(), std::nullopt);
  const auto t = texts(pages.back());
  EXPECT_EQ(t.back().text, "Payment instructions");
}

TEST(PdfInvoiceLayout, MoneyTextsFollowTheFont) {
  InvoiceExportView v = base_view();
  v.billing_model = "retainerFlat";
  for (bool font : {true, false}) {
    const PdfPages pages =
        layout_invoice_pdf(finished(v), font ? built_in_pdf_fonts() : standard_pdf_fonts(), std::nullopt);
    bool flat = false, total = false;
    for (const PdfTextOp& t : texts(pages[0])) {
      if (t.text == "Flat") flat = t.font == (font ? PdfFont::Sans : PdfFont::Helvetica);
      if (t.x == 170.0f && t.y == y_of(pages[0], "Total")) total = t.text == (font ? "€1,250.00" : "EUR 1,250.00");
    }
    EXPECT_TRUE(flat) << font;
    EXPECT_TRUE(total) << font;
  }
}

// An invoice whose every text is longer than its column: the names, addresses and references
// of both parties, the terms, the tax label and the instructions, with 16-digit figures.
InvoiceExportView long_texts_view(std::size_t lines) {
  InvoiceExportView v = base_view();
  v.config.tax_label = "Umsatzsteuer nach deutschem Recht";
  v.config.tax_rate = 19;
  v.invoice_number = "INV-2026-0042";
  v.invoice.hourlyRate = 1234567890123.45;
  v.terms = "Zahlbar innerhalb 14 Tagen";
  v.sender_name = "Priya Raghunathan Consulting Services and Advisory Partners LLP";
  v.sender_address_html = "Zoë Ørsted, Hauptstraße 5<br />90-001 Łódź, Polska, Europejska Unia Gospodarcza i Walutowa";
  v.recipient_name = "Ελένη Παπαδοπούλου και Συνεργάτες Ανώνυμη Εταιρεία Συμβούλων";
  v.recipient_address_html = "ул. Иван Петров 12<br />Nguyễn Văn An… Hà Nội";
  v.invoice_to = "accounts-payable-department@very-long-company-domain-name.example.com";
  v.purchase_order = "PO-2026-000000000123456789-ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  v.payment_instructions_html =
      "IBAN DE89 3704 0044 0532 0130 00 · BIC COBADEFFXXX · Verwendungszweck: Rechnungsnummer angeben, bitte "
      "vollständig und ohne Leerzeichen<br />Danke!";
  for (std::size_t i = 0; i < lines; ++i) {
    v.work_lines.push_back({"Website relaunch with a very long project name that goes on " + std::to_string(i),
                            "Design review with Zoë Ørsted and the whole team of the client", 1.5 + static_cast<double>(i),
                            add_days(make_date(2025, 3, 3), static_cast<long long>(i % 28))});
  }
  v.subtotal = Money{1234567890123456};
  v.tax_amount = Money{234567890123456};
  v.total = Money{1469135780246912};
  v.balance_due = v.total;
  return v;
}

// The texts of the page at x, in order.
std::vector<PdfTextOp> texts_at(const PdfPage& page, float x) {
  std::vector<PdfTextOp> out;
  for (const PdfTextOp& t : texts(page)) {
    if (t.x == x) out.push_back(t);
  }
  return out;
}

TEST(PdfInvoiceLayout, HeadingTextsWrapInTheirColumnAndPushTheRestDown) {
  const PdfFonts& fonts = built_in_pdf_fonts();
  InvoiceExportView v = base_view();
  v.sender_name = "Priya Raghunathan Consulting Services and Advisory Partners LLP";
  v.sender_address_html = "1 Road<br />Kiel";
  v.recipient_name = "Ελένη Παπαδοπούλου και Συνεργάτες Ανώνυμη Εταιρεία Συμβούλων";
  v.purchase_order = "PO-2026-000000000123456789-ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const PdfPages pages = layout_invoice_pdf(finished(v), fonts, std::nullopt);
  using Line = std::pair<std::string, float>;
  std::vector<Line> got;
  for (const PdfTextOp& t : texts_at(pages[0], 122.0f)) got.emplace_back(t.text, t.y);
  // The name takes three lines from 276, so everything under it moves down by 10.
  const std::vector<Line> want = {
      {"Priya Raghunathan Consulting", 276.0f},
      {"Services and Advisory Partners", 271.0f},
      {"LLP", 266.0f},
      {"1 Road", 259.0f},
      {"Kiel", 254.0f},
      {"Prepared for", 241.0f},
      {"Ελένη Παπαδοπούλου και", 236.0f},
      {"Συνεργάτες Ανώνυμη Εταιρεία", 231.0f},
      {"Συμβούλων", 226.0f},
      {"PO / reference:", 221.0f},
      {"PO-2026-000000000123456789-", 216.0f},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 211.0f},
  };
  EXPECT_EQ(got, want);
  // The table starts 15 under the reference's last line.
  EXPECT_EQ(rules(pages[0]).at(0), 196.0f);
  for (const PdfTextOp& t : texts_at(pages[0], 122.0f)) {
    EXPECT_LE(122.0f + fonts.width_mm(t.font == PdfFont::SansBold ? PdfWeight::Bold : PdfWeight::Regular, t.size, t.text),
              194.0f)
        << t.text;
  }
}

TEST(PdfInvoiceLayout, FigureColumnsAreAsWideAsTheirWidestFigure) {
  const PdfFonts& fonts = built_in_pdf_fonts();
  const auto width = [&](const PdfTextOp& t) {
    return fonts.width_mm(t.font == PdfFont::SansBold ? PdfWeight::Bold : PdfWeight::Regular, t.size, t.text);
  };
  // Everyday figures keep the usual columns.
  PdfPages pages = layout_invoice_pdf(finished(with_rows(2)), fonts, std::nullopt);
  for (const char* label : {"Description", "Hours", "Rate", "Amount"}) {
    bool found = false;
    for (const PdfTextOp& t : texts(pages[0])) found |= t.text == label;
    EXPECT_TRUE(found) << label;
  }
  EXPECT_EQ(texts_at(pages[0], 116.0f).front().text, "Hours");
  EXPECT_EQ(texts_at(pages[0], 138.0f).front().text, "Rate");
  EXPECT_EQ(texts_at(pages[0], 170.0f).front().text, "Amount");
  EXPECT_EQ(texts_at(pages[0], 124.0f).front().text, "Subtotal");

  // 16-digit figures move the columns left, each clear of the next, the amounts ending by the
  // right edge and the descriptions before the hours.
  pages = layout_invoice_pdf(finished(long_texts_view(3)), fonts, std::nullopt);
  float hours_x = 0, rate_x = 0, amount_x = 0;
  for (const PdfTextOp& t : texts(pages[0])) {
    if (t.text == "Hours") hours_x = t.x;
    if (t.text == "Rate") rate_x = t.x;
    if (t.text == "Amount") amount_x = t.x;
  }
  ASSERT_LT(amount_x, 170.0f);
  ASSERT_LT(rate_x, 138.0f);
  for (const PdfPage& page : pages) {
    const std::vector<float> page_rules = rules(page);
    for (const PdfTextOp& t : texts(page)) {
      const float end = t.x + width(t);
      EXPECT_LE(end, 194.0f + 1e-3f) << t.text;
      // The rows, between the table's first rule and its last.
      if (page_rules.empty() || t.y >= page_rules.front() || t.y <= page_rules.back()) continue;
      if (t.x < hours_x) { EXPECT_LE(end, hours_x - 4.0f + 1e-3f) << t.text; }
      if (t.x == hours_x) { EXPECT_LE(end, rate_x - 4.0f + 1e-3f) << t.text; }
      if (t.x == rate_x) { EXPECT_LE(end, amount_x - 4.0f + 1e-3f) << t.text; }
    }
  }
}

TEST(PdfInvoiceLayout, TermsStayBesideTheirLabelOrGoUnderIt) {
  struct Case {
    std::string terms;
    float x;
    float below_label;
  };
  const Case cases[] = {{"Due on receipt", 170.0f, 0.0f}, {"Zahlbar innerhalb 14 Tagen", 124.0f, 4.5f}};
  for (const Case& c : cases) {
    InvoiceExportView v = base_view();
    v.terms = c.terms;
    const PdfPages pages = layout_invoice_pdf(finished(v), built_in_pdf_fonts(), std::nullopt);
    const float label = y_of(pages[0], "Payment terms");
    bool found = false;
    for (const PdfTextOp& t : texts(pages[0])) found |= t.text == c.terms && t.x == c.x && t.y == label - c.below_label;
    EXPECT_TRUE(found) << c.terms;
  }
}

TEST(PdfInvoiceLayout, PagesOfALongerInvoiceSayWhereTheyStand) {
  const PdfFonts& fonts = built_in_pdf_fonts();
  PdfPages pages = layout_invoice_pdf(finished(with_rows(30)), fonts, std::nullopt);
  ASSERT_EQ(pages.size(), 3u);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const std::string page = "Page " + std::to_string(i + 1) + " of 3";
    bool number = false, place = false;
    for (const PdfTextOp& t : texts(pages[i])) {
      number |= t.text == "Invoice #INV-007" && t.x == 16.0f && t.y == 14.0f;
      place |= t.text == page && t.y == 14.0f && t.x + fonts.width_mm(PdfWeight::Regular, t.size, t.text) == 194.0f;
    }
    EXPECT_TRUE(number) << i;
    EXPECT_TRUE(place) << i;
  }
  pages = layout_invoice_pdf(finished(with_rows(3)), fonts, std::nullopt);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(y_of(pages[0], "Page "), -1.0f);
}

TEST(PdfInvoice, WrittenFileEndToEnd) {
  TempFolder dir;
  write_bytes(dir / "logo.png", make_png(120, 60, true));
  InvoiceExportView v = base_view();
  v.config.consultant_invoice_logo_path = (dir / "logo.png").string();
  v.config.currency_symbol = "₹";
  v.work_lines = {{"Website", "", 12.345, make_date(2025, 3, 5)}};
  v.invoice.hourlyRate = 100;
  v.subtotal = Money{123450};
  v.total = Money{123450};
  v.balance_due = Money{123450};
  auto pdf = render_invoice_pdf(finished(v));
  ASSERT_TRUE(pdf.ok()) << pdf.error();
  write_bytes(dir / "i.pdf", *pdf);
  const std::string path = (dir / "i.pdf").string();
  const ToolRun info = run_tool({"pdfinfo", path});
  EXPECT_NE(info.out.find("Title:           Invoice INV-007"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Pages:           1"), std::string::npos);
  const ToolRun text = run_tool({"pdftotext", "-layout", path, "-"});
  for (const char* want : {"Invoice #INV-007", "O'Brien Ltd", "Balance due", "₹1,234.50", "Week of 3 Mar - Website",
                           "12.35"}) {
    EXPECT_NE(text.out.find(want), std::string::npos) << want << "\n" << text.out;
  }
  const ToolRun images = run_tool({"pdfimages", "-list", path});
  EXPECT_NE(images.out.find(" smask "), std::string::npos) << images.out;
  EXPECT_EQ(run_tool({"pdftoppm", "-r", "30", "-png", path, (dir / "page").string()}).exit_code, 0);

  // Damaged font bytes: Helvetica with the currency code, no DejaVu in the file.
  v.config.currency_symbol = "€";
  auto plain = render_invoice_pdf(finished(v), "not a font", dejavu_sans_bold_font_bytes());
  ASSERT_TRUE(plain.ok()) << plain.error();
  write_bytes(dir / "plain.pdf", *plain);
  EXPECT_EQ(run_tool({"pdffonts", (dir / "plain.pdf").string()}).out.find("DejaVu"), std::string::npos);
  EXPECT_NE(run_tool({"pdftotext", (dir / "plain.pdf").string(), "-"}).out.find("EUR 1,234.50"), std::string::npos);

  // A logo path that names a folder or nothing: no logo, no failure.
  for (const std::string& logo : {dir.path().string(), (dir / "missing.png").string()}) {
    v.config.consultant_invoice_logo_path = logo;
    auto no_logo = render_invoice_pdf(finished(v));
    ASSERT_TRUE(no_logo.ok()) << logo;
    write_bytes(dir / "n.pdf", *no_logo);
    EXPECT_EQ(run_tool({"pdfimages", "-list", (dir / "n.pdf").string()}).out.find(" image "), std::string::npos);
  }
}

// The characters of the invoice that its fonts cannot draw are noted, each once, wherever they
// stand (a name, an address, a row's notes, the currency symbol): exactly those the file prints
// as "?". With the standard fonts every character folded to ASCII is.
TEST(PdfInvoice, NotesTheCharactersItsFontsCannotDraw) {
  InvoiceExportView v = base_view();
  v.recipient_name = "Ωμέγα → Ltd… 東京";
  v.sender_address_html = "Zoë Ørsted, Łódź · Иван";
  v.recipient_address_html = "北京市<br />Ελλάδα";
  v.work_lines = {{"Website", "Review with 李, 😀 and 🧠", 2, make_date(2025, 3, 5)}};
  v.config.currency_symbol = "元";
  UndrawableCharacters undrawable;
  auto pdf = render_invoice_pdf(finished(v), &undrawable);
  ASSERT_TRUE(pdf.ok()) << pdf.error();
  const auto sorted = [](std::vector<std::string> texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
  };
  EXPECT_EQ(sorted(undrawable.texts()), sorted({"東", "京", "北", "市", "李", "🧠", "元"}));

  TempFolder dir;
  write_bytes(dir / "i.pdf", *pdf);
  const std::string text = run_tool({"pdftotext", (dir / "i.pdf").string(), "-"}).out;
  for (const char* drawn : {"Ωμέγα → Ltd… ??", "Zoë Ørsted, Łódź · Иван", "Review with ?, 😀 and ?"}) {
    EXPECT_NE(text.find(drawn), std::string::npos) << drawn << "\n" << text;
  }

  // Without the built-in font: everything outside ASCII is folded, and so noted (the money
  // texts show the currency's code in place of its symbol).
  UndrawableCharacters folded;
  v = base_view();
  v.recipient_name = "Zoë → 東";
  ASSERT_TRUE(render_invoice_pdf(finished(v), "not a font", "not a font", &folded).ok());
  EXPECT_EQ(sorted(folded.texts()), sorted({"ë", "→", "東"}));
}

// The glyph mupdf finds drawn for each character of the file, by the name the font gives it,
// for the characters whose glyphs DejaVu names by their code point ("uni20B8", "u1F600").
std::map<char32_t, std::set<std::string>> glyph_names_by_code(const std::string& pdf) {
  const std::string trace = run_tool({"mutool", "trace", pdf}).out;
  std::map<char32_t, std::set<std::string>> out;
  const std::string unicode = "<g unicode=\"", glyph = "\" glyph=\"";
  for (std::size_t at = trace.find(unicode); at != std::string::npos; at = trace.find(unicode, at + 1)) {
    const std::size_t text = at + unicode.size();
    const std::size_t name = trace.find(glyph, text);
    if (name == std::string::npos) break;
    char32_t code = 0;
    bool first = true;
    for_each_scalar(std::string_view(trace).substr(text, name - text), [&](UChar32 c, std::string_view) {
      if (first) code = static_cast<char32_t>(c);
      first = false;
    });
    const std::size_t name_start = name + glyph.size();
    const std::string glyph_name = trace.substr(name_start, trace.find('"', name_start) - name_start);
    if (glyph_name.rfind("uni", 0) == 0 || (glyph_name.size() == 6 && glyph_name[0] == 'u')) out[code].insert(glyph_name);
  }
  return out;
}

// Every character the fonts have prints as typed, past U+FFFF as well, in both faces and in the
// money texts: readers find the very characters in the file, each is drawn with the font's own
// glyph for it, and only what the fonts lack is noted (and printed as "?"). The BMP characters
// chosen stand in the parts of the font's character map that index its glyph array, which the
// characters past U+FFFF are mapped in beside. A document drawn on a prepared one is the same.
TEST(PdfInvoice, EveryCharacterTheFontsHavePrintsAsTyped) {
  InvoiceExportView v = base_view();
  v.recipient_name = "X 𐌀 𝟝 🙃 😀 ☺ Y";
  v.sender_address_html = "Ꙅ ⅋ ✁ ⍺ 𝔸𝕓 🂡";
  v.work_lines = {{"Website", "Review 😀 with 東 and 🧠", 2, make_date(2025, 3, 5)}};
  v.config.currency_symbol = "₸";
  UndrawableCharacters undrawable;
  auto pdf = render_invoice_pdf(finished(v), &undrawable);
  ASSERT_TRUE(pdf.ok()) << pdf.error();
  EXPECT_EQ(undrawable.texts(), (std::vector<std::string>{"東", "🧠"}));
  const std::string fresh_font(dejavu_sans_font_bytes());
  const std::string fresh_bold(dejavu_sans_bold_font_bytes());
  auto fresh = render_invoice_pdf(finished(v), fresh_font, fresh_bold);
  ASSERT_TRUE(fresh.ok()) << fresh.error();
  EXPECT_EQ(*fresh, *pdf);

  TempFolder dir;
  write_bytes(dir / "i.pdf", *pdf);
  const std::string path = (dir / "i.pdf").string();
  // poppler leaves out the spaces between one-letter words; the characters are the point here.
  const auto without_spaces = [](std::string text) {
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
    return text;
  };
  const std::string text = without_spaces(run_tool({"pdftotext", path, "-"}).out);
  for (const char* typed : {"X 𐌀 𝟝 🙃 😀 ☺ Y", "Ꙅ ⅋ ✁ ⍺ 𝔸𝕓 🂡", "Review 😀 with ? and ?", "₸100.00"}) {
    EXPECT_NE(text.find(without_spaces(typed)), std::string::npos) << typed << "\n" << text;
  }

  const auto drawn = glyph_names_by_code(path);
  for (const auto& [code, names] : drawn) {
    const auto hex = static_cast<unsigned>(code);
    const std::string own = code > 0xFFFF ? fmt::format("u{:05X}", hex) : fmt::format("uni{:04X}", hex);
    EXPECT_EQ(names, (std::set<std::string>{own}))
        << fmt::format("U+{:04X}", static_cast<unsigned>(code));
  }
  for (char32_t code : {U'𐌀', U'𝟝', U'🙃', U'😀', U'𝔸', U'𝕓', U'🂡', U'Ꙅ', U'⅋', U'✁', U'⍺', U'₸'}) {
    EXPECT_TRUE(drawn.contains(code)) << fmt::format("U+{:04X} is not drawn", static_cast<unsigned>(code));
  }

  const ToolRun check = run_tool({"qpdf", "--check", path});
  EXPECT_EQ(check.exit_code, 0) << check.out;
  EXPECT_EQ(check.out.find("WARNING"), std::string::npos) << check.out;
}

// A logo chosen in the settings prints in its own colours, also from a 16-bit file (the image
// codec's default for many inputs): the invoice logo is prepared as 8-bit sRGB and embedded as it is.
TEST(PdfInvoice, TheLogoPrintsInItsOwnColours) {
  start_image_codec();
  TempFolder dir;
  testing::ScopedEnv env;
  env.set("XDG_DATA_HOME", (dir / "data").string());
  const testing::Rgba blue{0x1F, 0x6F, 0xEB, 255};
  struct Case {
    const char* name;
    std::string png;
  };
  const Case cases[] = {
      {"rgb16.png", testing::solid_image(1024, 1024, blue, {.png_colour_type = "2", .png_bit_depth = "16"})},
      {"rgba16.png", testing::solid_image(1024, 1024, blue, {.png_colour_type = "6", .png_bit_depth = "16"})},
      {"rgb8.png", testing::solid_image(1024, 1024, blue, {.png_colour_type = "2"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_bytes(dir / c.name, c.png);
    auto assets = validate_and_prepare_branding((dir / c.name).string(), true);
    ASSERT_TRUE(assets.ok()) << assets.error();
    EXPECT_EQ(testing::png_header(read_bytes(assets->invoice_logo_path)).bit_depth, 8);
    InvoiceExportView v = base_view();
    v.config.consultant_invoice_logo_path = assets->invoice_logo_path;
    auto pdf = render_invoice_pdf(finished(v));
    ASSERT_TRUE(pdf.ok()) << pdf.error();
    write_bytes(dir / "logo.pdf", *pdf);
    const std::vector<unsigned> got = first_image_pixel(dir / "logo.pdf");
    ASSERT_EQ(got.size(), 3u);
    EXPECT_NEAR(got[0], blue.r, 1);
    EXPECT_NEAR(got[1], blue.g, 1);
    EXPECT_NEAR(got[2], blue.b, 1);
  }
}

// Later exports of a run are drawn on documents prepared by earlier ones. Each must come out
// exactly as from a document made for it alone (font bytes at another address take no
// prepared document): no page, logo, title or glyph of an earlier invoice may stay behind.
TEST(PdfInvoice, LaterExportsWriteWhatAFreshDocumentWrites) {
  TempFolder dir;
  write_bytes(dir / "logo.png", make_png(120, 60, true));
  struct Case {
    std::string number;
    std::string symbol;
    std::string logo;
    std::size_t lines;
  };
  const Case cases[] = {
      {"INV-1", "€", "", 60},
      {"INV-2", "₹", (dir / "logo.png").string(), 3},
      {"INV-3", "zł", "", 0},
      {"INV-4", "$", "", 12},
  };
  const std::string fresh_font(dejavu_sans_font_bytes());
  const std::string fresh_bold(dejavu_sans_bold_font_bytes());
  std::vector<InvoiceExportView> views;
  std::vector<std::string> fresh;
  for (const Case& c : cases) {
    InvoiceExportView v = base_view();
    v.invoice_number = c.number;
    v.config.currency_symbol = c.symbol;
    v.config.consultant_invoice_logo_path = c.logo;
    for (std::size_t i = 0; i < c.lines; ++i) {
      v.work_lines.push_back({"Project " + std::to_string(i % 4), "", 1.25 + static_cast<double>(i),
                              add_days(make_date(2025, 3, 1), static_cast<long long>(i % 31))});
    }
    auto pdf = render_invoice_pdf(finished(v), fresh_font, fresh_bold);
    ASSERT_TRUE(pdf.ok()) << pdf.error();
    views.push_back(v);
    fresh.push_back(*pdf);
  }
  ASSERT_NE(fresh[0], fresh[1]);
  for (std::size_t i : {0, 1, 0, 2, 3, 1, 1, 3, 0}) {
    auto pdf = render_invoice_pdf(finished(views[i]));
    ASSERT_TRUE(pdf.ok()) << pdf.error();
    EXPECT_EQ(*pdf, fresh[i]) << cases[i].number;
  }

  // Exports on several threads at once, as the worker threads may run them.
  std::vector<std::thread> threads;
  std::atomic<int> mismatches{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int k = 0; k < 6; ++k) {
        const std::size_t i = static_cast<std::size_t>(t + k) % views.size();
        auto pdf = render_invoice_pdf(finished(views[i]));
        if (!pdf.ok() || *pdf != fresh[i]) ++mismatches;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(mismatches.load(), 0);

  // A reader finds the text and the font of a document drawn on a prepared one.
  auto reused = render_invoice_pdf(finished(views[0]));
  ASSERT_TRUE(reused.ok()) << reused.error();
  write_bytes(dir / "reused.pdf", *reused);
  const ToolRun text = run_tool({"pdftotext", "-layout", (dir / "reused.pdf").string(), "-"});
  EXPECT_NE(text.out.find("Invoice #INV-1"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("€100.00"), std::string::npos) << text.out;
  const ToolRun fonts = run_tool({"pdffonts", (dir / "reused.pdf").string()});
  EXPECT_NE(fonts.out.find("CID TrueType      Identity-H       yes yes yes"), std::string::npos) << fonts.out;
  EXPECT_NE(fonts.out.find("HPDFAB+DejaVuSans-Bold"), std::string::npos) << fonts.out;
}

// The widths of each embedded font are written once for a run and put into each file in place of
// a name: the file holds them where the font has them, no name of that kind is left, and every
// object stands at the offset the cross-reference table gives it, in a document drawn on a
// prepared one and in a fresh one, with a logo and without.
TEST(PdfInvoice, EachFontHasItsWidthsAndEveryObjectStandsWhereTheTableSays) {
  TempFolder dir;
  write_bytes(dir / "logo.png", make_png(120, 60, true));
  InvoiceExportView with_logo = base_view();
  with_logo.config.consultant_invoice_logo_path = (dir / "logo.png").string();
  const std::string fresh_font(dejavu_sans_font_bytes());
  const std::string fresh_bold(dejavu_sans_bold_font_bytes());
  for (const InvoiceExportView& view : {base_view(), with_logo}) {
    for (bool fresh : {false, true}) {
      auto pdf = fresh ? render_invoice_pdf(finished(view), fresh_font, fresh_bold) : render_invoice_pdf(finished(view));
      ASSERT_TRUE(pdf.ok()) << pdf.error();
      const std::string& bytes = *pdf;
      EXPECT_EQ(bytes.find("TallyvaneWidths"), std::string::npos);
      std::size_t fonts_with_widths = 0;
      for (std::size_t at = bytes.find("/CIDFontType2"); at != std::string::npos;
           at = bytes.find("/CIDFontType2", at + 1)) {
        const std::size_t end = bytes.find("endobj", at);
        const std::size_t widths = bytes.find("\n/W [ 32 [ ", at);
        if (widths < end && bytes.find(" ] ]\n/CIDToGIDMap ", widths) < end) ++fonts_with_widths;
      }
      EXPECT_EQ(fonts_with_widths, 2u);

      const std::size_t start = bytes.rfind("startxref\n");
      ASSERT_NE(start, std::string::npos);
      const std::size_t table = std::stoul(bytes.substr(start + 10));
      ASSERT_EQ(bytes.compare(table, 5, "xref\n"), 0);
      unsigned first = 0, count = 0;
      ASSERT_EQ(std::sscanf(bytes.c_str() + table + 5, "%u %u", &first, &count), 2);
      ASSERT_GT(count, 10u);
      std::size_t entry = bytes.find('\n', table + 5) + 1;
      for (unsigned n = first; n < first + count; ++n, entry += 20) {
        if (bytes[entry + 17] != 'n') continue;  // the free entry of object 0
        const std::size_t offset = std::stoul(bytes.substr(entry, 10));
        const std::string head = std::to_string(n) + " 0 obj";
        EXPECT_EQ(bytes.compare(offset, head.size(), head), 0) << "object " << n << " at " << offset;
      }
    }
  }
}


struct Word {
  double x0, y0, x1, y1;
  std::string text;
};

// The words of each page as poppler places them (pdftotext -bbox), in points from the top left.
std::vector<std::vector<Word>> words_of(const std::string& pdf) {
  const std::string html = run_tool({"pdftotext", "-bbox", pdf, "-"}).out;
  std::vector<std::vector<Word>> pages;
  for (std::size_t at = html.find("<page"); at != std::string::npos; at = html.find("<page", at + 1)) {
    pages.emplace_back();
    const std::size_t end = html.find("</page>", at);
    for (std::size_t w = html.find("<word", at); w < end; w = html.find("<word", w + 1)) {
      Word word{};
      if (std::sscanf(html.c_str() + w, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">", &word.x0, &word.y0,
                      &word.x1, &word.y1) != 4) {
        continue;
      }
      const std::size_t open = html.find('>', w) + 1;
      word.text = html.substr(open, html.find("</word>", open) - open);
      pages.back().push_back(word);
    }
  }
  return pages;
}

// No word of any page leaves the area inside the margins or lies on another one, and every page
// of a longer invoice says whose it is and where it stands.
void expect_pages_in_order(const std::vector<std::vector<Word>>& pages, const std::string& invoice_number) {
  // 16 mm and 194 mm from the left edge; 14 mm and 276 mm from the foot (the largest text,
  // "Invoice", reaches a little above its baseline at 276).
  const double left = 16 * 2.834646, right = 194 * 2.834646, top = 841.89 - 286 * 2.834646,
               bottom = 841.89 - 10 * 2.834646;
  // Counted, with the first of each kind shown: a broken layout has hundreds.
  std::size_t outside = 0, overlapping = 0;
  std::string first_outside, first_overlap;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const std::string page = "page " + std::to_string(p + 1) + ": ";
    std::string all;
    for (const Word& w : pages[p]) all += w.text + " ";
    if (pages.size() > 1) {
      EXPECT_NE(all.find("Page " + std::to_string(p + 1) + " of " + std::to_string(pages.size())), std::string::npos)
          << all;
      EXPECT_NE(all.find("Invoice #" + invoice_number), std::string::npos) << all;
    }
    for (std::size_t i = 0; i < pages[p].size(); ++i) {
      const Word& a = pages[p][i];
      if (!(a.x0 >= left - 0.5 && a.x1 <= right + 0.5 && a.y0 >= top && a.y1 <= bottom) && outside++ == 0) {
        first_outside = page + a.text + " at " + std::to_string(a.x0) + ".." + std::to_string(a.x1) + ", " +
                        std::to_string(a.y0) + ".." + std::to_string(a.y1);
      }
      for (std::size_t j = i + 1; j < pages[p].size(); ++j) {
        const Word& b = pages[p][j];
        const bool overlap = a.x0 < b.x1 - 0.1 && b.x0 < a.x1 - 0.1 && a.y0 < b.y1 - 0.1 && b.y0 < a.y1 - 0.1;
        if (overlap && overlapping++ == 0) first_overlap = page + a.text + " on " + b.text;
      }
    }
  }
  EXPECT_EQ(outside, 0u) << "words outside the margins, the first " << first_outside;
  EXPECT_EQ(overlapping, 0u) << "words on others, the first " << first_overlap;
}

// Every name of the invoice comes back from the file as it was typed, no text leaves the area
// inside the margins or lies on another one, and every page of it says where it stands.
TEST(PdfInvoice, LongNamesStayOnThePageSpelledAsTyped) {
  TempFolder dir;
  const InvoiceExportView v = long_texts_view(30);
  auto pdf = render_invoice_pdf(finished(v));
  ASSERT_TRUE(pdf.ok()) << pdf.error();
  write_bytes(dir / "long.pdf", *pdf);
  const std::string path = (dir / "long.pdf").string();

  const ToolRun text = run_tool({"pdftotext", path, "-"});
  for (const char* typed : {"Zoë Ørsted", "Hauptstraße 5", "Łódź", "Ελένη Παπαδοπούλου", "Иван Петров",
                            "Nguyễn Văn An… Hà Nội", "Zahlbar innerhalb 14 Tagen", "vollständig"}) {
    EXPECT_NE(text.out.find(typed), std::string::npos) << typed << "\n" << text.out;
  }

  const auto pages = words_of(path);
  ASSERT_GE(pages.size(), 3u);
  expect_pages_in_order(pages, "INV-2026-0042");

  const ToolRun check = run_tool({"qpdf", "--check", path});
  EXPECT_EQ(check.exit_code, 0) << check.out;
  EXPECT_EQ(check.out.find("WARNING"), std::string::npos) << check.out;
}

// A text of at least `length` characters in words that each occur once ("tax17",
// "tax18Zahlungsziel"), so that every one of them can be looked for in the file.
std::string unique_words(const std::string& tag, std::size_t length) {
  std::string out;
  for (int i = 0; out.size() < length; ++i) {
    if (!out.empty()) out += ' ';
    out += tag + std::to_string(i) + (i % 4 == 1 ? "Zahlungsziel" : "");
  }
  return out;
}

// A block that does not fit its page continues on the next one, so that every word typed is
// printed, once, inside the margins, and the totals always are (a tax label of 1,367 characters
// ran off the foot of the page with the totals; terms or an address of 4,559 characters printed
// in part, over the footer).
TEST(PdfInvoice, LongTextsContinueOnTheNextPage) {
  struct Case {
    const char* name;
    std::size_t length;
    void (*put)(InvoiceExportView&, const std::string&);
  };
  const Case cases[] = {
      {"tax", 1367,
       [](InvoiceExportView& v, const std::string& t) {
         v.config.tax_label = t;
         v.config.tax_rate = 19;
         v.tax_amount = Money{23750};
         v.total = v.balance_due = Money{148750};
       }},
      {"terms", 4559, [](InvoiceExportView& v, const std::string& t) { v.terms = t; }},
      {"billing", 4559, [](InvoiceExportView& v, const std::string& t) { v.recipient_address_html = t; }},
      {"sender", 4559, [](InvoiceExportView& v, const std::string& t) { v.sender_address_html = t; }},
      {"name", 1500, [](InvoiceExportView& v, const std::string& t) { v.recipient_name = t; }},
      {"notes", 4559,
       [](InvoiceExportView& v, const std::string& t) {
         v.work_lines = {{"Website", "Kickoff", 1, make_date(2025, 3, 4)},
                         {"Website", t, 11.5, make_date(2025, 3, 5)},
                         {"Support", "", 0.5, make_date(2025, 3, 6)}};
       }},
      {"project", 1500,
       [](InvoiceExportView& v, const std::string& t) { v.work_lines = {{t, "", 12.5, make_date(2025, 3, 5)}}; }},
      {"instructions", 4559, [](InvoiceExportView& v, const std::string& t) { v.payment_instructions_html = t; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string typed = unique_words(c.name, c.length);
    InvoiceExportView v = base_view();
    c.put(v, typed);
    TempFolder dir;
    auto pdf = render_invoice_pdf(finished(v));
    ASSERT_TRUE(pdf.ok()) << pdf.error();
    write_bytes(dir / "long.pdf", *pdf);
    const std::string path = (dir / "long.pdf").string();

    const auto pages = words_of(path);
    ASSERT_GE(pages.size(), 2u);
    std::map<std::string, int> printed;
    std::string all;
    for (const auto& page : pages) {
      for (const Word& w : page) {
        ++printed[w.text];
        all += w.text + " ";
      }
    }
    std::size_t words = 0, missing = 0;
    for (std::size_t at = 0; at < typed.size(); ++words) {
      const std::size_t end = std::min(typed.find(' ', at), typed.size());
      if (printed[typed.substr(at, end - at)] != 1) ++missing;
      at = end + 1;
    }
    EXPECT_EQ(missing, 0u) << "of " << words << " words";
    for (const char* total : {"Subtotal €1,250.00", "Total", "Amount paid €0.00", "Balance due"}) {
      EXPECT_NE(all.find(total), std::string::npos) << total;
    }
    EXPECT_NE(all.find(v.tax_amount > Money{} ? "€1,487.50" : "€1,250.00 Amount paid"), std::string::npos) << all;
    expect_pages_in_order(pages, "INV-007");

    const ToolRun check = run_tool({"qpdf", "--check", path});
    EXPECT_EQ(check.exit_code, 0) << check.out;
    EXPECT_EQ(check.out.find("WARNING"), std::string::npos) << check.out;
  }
}

}  // namespace
}  // namespace tv
