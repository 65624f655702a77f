// The PDF invoice's layout, in millimetres from the bottom-left corner. Every text is measured
// with its face's widths and wrapped inside its column, a text that wraps pushes the ones under
// it down, and the figure columns are as wide as their widest figure; heights are fixed steps
// per line. A block that fits a page is kept whole; one taller than a page (an address, a row's
// notes, a tax label or terms of thousands of characters) continues on the next pages, so that
// everything typed is printed, and the totals always are. The heading is laid out in
// pdf_invoice_heading.cpp, the rows' texts made in pdf_invoice_rows.cpp.
#include "retainer/documents/pdf_invoice.h"

#include <algorithm>
#include <functional>

#include "retainer/branding/image_codec.h"
#include "retainer/documents/embedded_font.h"
#include "retainer/documents/pdf_invoice_private.h"
#include "retainer/documents/pdf_texts.h"
#include "support/files.h"
#include "support/text.h"

namespace tv {

namespace pdf_invoice_layout {

namespace {

// Where the table's columns and the totals' labels start: their usual places, moved left only as
// far as the widest text of a column needs.
struct Columns {
  float hours = 116.0f;
  float rate = 138.0f;
  float amount = 170.0f;
  float labels = 124.0f;
  float description_end = 112.0f;
};

void column_labels(PdfOps& ops, const PdfFonts& fonts, const Columns& columns, float y) {
  pdf_text(ops, fonts, kBold, 8.0f, kLeft, y, "Description");
  pdf_text(ops, fonts, kBold, 8.0f, columns.hours, y, "Hours");
  pdf_text(ops, fonts, kBold, 8.0f, columns.rate, y, "Rate");
  pdf_text(ops, fonts, kBold, 8.0f, columns.amount, y, "Amount");
}

constexpr std::string_view kTermsLabel = "Payment terms";

// One line of the totals: its label, its figure and the step to the next line. Only the tax
// label, which the user names, may wrap; the fixed labels decide the labels' column.
struct TotalLine {
  PdfWeight weight = kRegular;
  std::string label;
  std::string amount;
  float step = 7.0f;
  bool named_by_user = false;
};

// The columns of the figures, each as wide as its widest text: the rows' and, for the amounts,
// the totals' too.
Columns figure_columns(const PdfFonts& fonts, const std::vector<PdfInvoiceRow>& rows,
                       const std::vector<TotalLine>& totals) {
  Columns columns;
  float hours_width = fonts.width_mm(kBold, 8.0f, "Hours");
  float rate_width = fonts.width_mm(kBold, 8.0f, "Rate");
  float amount_width = fonts.width_mm(kBold, 8.0f, "Amount");
  for (const PdfInvoiceRow& row : rows) {
    hours_width = std::max(hours_width, fonts.width_mm(kRegular, 8.5f, row.hours));
    rate_width = std::max(rate_width, fonts.width_mm(kRegular, 8.5f, row.rate));
    amount_width = std::max(amount_width, fonts.width_mm(kRegular, 8.5f, row.amount));
  }
  float label_width = fonts.width_mm(kBold, 9.0f, kTermsLabel);
  for (const TotalLine& line : totals) {
    amount_width = std::max(amount_width, fonts.width_mm(kRegular, 9.0f, line.amount));
    if (!line.named_by_user) label_width = std::max(label_width, fonts.width_mm(line.weight, 9.0f, line.label));
  }
  columns.amount = std::min(columns.amount, kRight - amount_width);
  columns.rate = std::min(columns.rate, columns.amount - kColumnGap - rate_width);
  columns.hours = std::min(columns.hours, columns.rate - kColumnGap - hours_width);
  columns.description_end = std::max(columns.hours - kColumnGap, kLeft + kMinDescriptionWidth);
  columns.labels = std::max(kLeft, std::min(columns.labels, columns.amount - kColumnGap - label_width));
  return columns;
}

// Each page of a longer invoice says whose it is and where it stands, under its lowest text.
void number_pages(PdfPages& pages, const PdfFonts& fonts, const std::string& invoice_number) {
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const std::string page = "Page " + std::to_string(i + 1) + " of " + std::to_string(pages.size());
    const float page_x = kRight - fonts.width_mm(kRegular, 8.0f, page);
    text_lines(pages[i].ops, fonts, kRegular, 8.0f, kLeft, kFooterY, 3.5f,
               wrap_between(fonts, kRegular, 8.0f, "Invoice #" + invoice_number, kLeft, page_x - kColumnGap));
    pdf_text(pages[i].ops, fonts, kRegular, 8.0f, page_x, kFooterY, page);
  }
}

// The pages as they are drawn: those finished, the one being drawn and the cursor on it. The
// steps below draw in the order the invoice reads.
struct Sheets {
  const PdfFonts& fonts;
  PdfPages pages{};
  PdfOps ops{};
  float y = 0.0f;

  void next_page(float top) {
    pdf_finish_page(pages, ops);
    y = top;
  }
};

// The logo in the top-left corner, at 300 pixels to the inch and no larger than 45 x 22; answers
// where the heading's left column starts under it.
float place_logo(PdfOps& ops, std::optional<PdfImageSize> logo) {
  if (!logo) return kPageTop;
  const float w_mm = static_cast<float>(logo->width_px) * 25.4f / 300.0f;
  const float h_mm = static_cast<float>(logo->height_px) * 25.4f / 300.0f;
  const float scale = std::min({45.0f / w_mm, 22.0f / h_mm, 1.0f});
  ops.push_back(PdfImageOp{16.0f, 258.0f, scale, logo->width_px, logo->height_px});
  return 244.0f;
}

// The totals' lines, the tax only when there is one.
std::vector<TotalLine> total_lines(const InvoiceExportView& view, bool added_font_in_use) {
  auto money = [&](Money amount) { return format_invoice_money_pdf(view.currency, amount, added_font_in_use); };
  std::vector<TotalLine> totals = {{kRegular, "Subtotal", money(view.subtotal)}};
  if (view.tax_amount > Money{}) totals.push_back({kRegular, view.tax_label, money(view.tax_amount), 7.0f, true});
  totals.push_back({kBold, "Total", money(view.total)});
  totals.push_back({kRegular, "Amount paid", money(view.amount_paid)});
  totals.push_back({kBold, "Balance due", money(view.balance_due), 10.0f});
  return totals;
}

// A page the table continues on starts with the column labels.
void continue_table(Sheets& s, const Columns& columns) {
  s.next_page(269.0f);
  column_labels(s.ops, s.fonts, columns, kPageTop);
  pdf_line(s.ops, 273.5f, 273.5f);
}

// The table head under the heading, or on the next page when a heading that ran long leaves no
// room for a row under it.
void table_head(Sheets& s, const Columns& columns, float heading_bottom) {
  const float rule = heading_bottom - 15.0f;
  if (rule - 16.0f - kRowLineRoom < kTableFloor) return continue_table(s, columns);
  pdf_line(s.ops, rule, rule);
  const float head = rule - 9.0f;
  column_labels(s.ops, s.fonts, columns, head);
  pdf_line(s.ops, head - 2.5f, head - 2.5f);
  s.y = head - 7.0f;
}

// One row: (description lines + detail lines) x 4.5 + 7 high, moved whole to a new page. A row
// taller than a page starts where it is and continues under the column labels of the next.
void table_row(Sheets& s, const Columns& columns, const PdfInvoiceRow& row) {
  const PdfFonts& fonts = s.fonts;
  const auto description = wrap_between(fonts, kBold, 8.5f, row.description, kLeft, columns.description_end);
  const auto detail = wrap_between(fonts, kRegular, 7.5f, row.detail, 18.0f, columns.description_end);
  const std::size_t count = description.size() + detail.size();
  const float height = static_cast<float>(count) * 4.5f + 7.0f;
  const bool fits_a_page = 269.0f - height >= kTableFloor;
  if (s.y - height < kTableFloor && (fits_a_page || s.y - kRowLineRoom < kTableFloor)) continue_table(s, columns);
  const bool continues = s.y - height < kTableFloor;
  const float top = s.y;
  // The figures stand beside the row's first line, on its first page.
  bool figures_drawn = false;
  const auto figures = [&] {
    if (figures_drawn) return;
    figures_drawn = true;
    pdf_text(s.ops, fonts, kRegular, 8.5f, columns.hours, top, row.hours);
    pdf_text(s.ops, fonts, kRegular, 8.5f, columns.rate, top, row.rate);
    pdf_text(s.ops, fonts, kRegular, 8.5f, columns.amount, top, row.amount);
  };
  float line_y = s.y;
  const auto row_line = [&](PdfWeight weight, float size, float x, const std::string& text) {
    if (continues && line_y - kRowLineRoom < kTableFloor) {
      figures();
      continue_table(s, columns);
      line_y = s.y;
    }
    pdf_text(s.ops, fonts, weight, size, x, line_y, text);
    line_y -= 4.5f;
  };
  for (std::size_t i = 0; i < description.size(); ++i) row_line(i == 0 ? kBold : kRegular, 8.5f, kLeft, description[i]);
  for (const std::string& text : detail) row_line(kRegular, 7.5f, 18.0f, text);
  figures();
  const float row_rule = line_y - 2.0f;
  pdf_line(s.ops, row_rule, row_rule);
  s.y = row_rule - 5.0f;
}

// The payment instructions' lines, each wrapped across the page.
std::vector<std::string> wrapped_instructions(const PdfFonts& fonts, const std::vector<std::string>& lines) {
  std::vector<std::string> wrapped;
  for (const std::string& line : lines) {
    for (std::string& part : wrap_between(fonts, kRegular, 8.5f, line, kLeft, kRight)) wrapped.push_back(std::move(part));
  }
  return wrapped;
}

// The totals and the terms, moved whole to a new page when they do not fit with the instructions
// (`instructions_height` high) under them. Terms that do not fit beside their label on one line go
// under it, across the totals.
void lay_out_totals(Sheets& s, const Columns& columns, const InvoiceExportView& view,
                    const std::vector<TotalLine>& totals, float instructions_height) {
  const PdfFonts& fonts = s.fonts;
  std::vector<std::vector<std::string>> labels;
  float extra = 0.0f;
  for (const TotalLine& line : totals) {
    labels.push_back(wrap_between(fonts, line.weight, 9.0f, line.label, columns.labels, columns.amount - kColumnGap));
    extra += 4.5f * static_cast<float>(std::max<std::size_t>(labels.back().size(), 1) - 1);
  }
  std::vector<std::string> terms = wrap_between(fonts, kRegular, 9.0f, view.terms, columns.amount, kRight);
  const bool terms_beside = terms.size() <= 1;
  if (!terms_beside) {
    terms = wrap_between(fonts, kRegular, 9.0f, view.terms, columns.labels, kRight);
    extra += 4.5f * static_cast<float>(terms.size());
  }
  const bool taxed = view.tax_amount > Money{};
  const float totals_height = (taxed ? 65.0f : 58.0f) + extra;
  if (s.y - (instructions_height + totals_height) < kTableFloor) s.next_page(kPageTop);
  // Totals taller than a page (a tax label or terms of pages) continue line by line on the next
  // page, which has no column labels, as any page of totals; `before_leaving` draws what belongs
  // on the page being left.
  const bool totals_continue = s.y - totals_height < kTableFloor;
  const auto totals_line = [&](float at, const std::function<void()>& before_leaving = {}) {
    if (!totals_continue || at >= kLowestBaseline) return at;
    if (before_leaving) before_leaving();
    pdf_finish_page(s.pages, s.ops);
    return kPageTop;
  };
  float y = s.y - 3.0f;
  for (std::size_t i = 0; i < totals.size(); ++i) {
    // The figure stands beside the label's first line.
    const float first = totals_line(y);
    bool amount_drawn = false;
    const auto amount = [&] {
      if (amount_drawn) return;
      amount_drawn = true;
      pdf_text(s.ops, fonts, kRegular, 9.0f, columns.amount, first, totals[i].amount);
    };
    float line_y = first;
    for (std::size_t k = 0; k < labels[i].size(); ++k) {
      if (k > 0) line_y = totals_line(line_y - 4.5f, amount);
      pdf_text(s.ops, fonts, totals[i].weight, 9.0f, columns.labels, line_y, labels[i][k]);
    }
    amount();
    y = line_y - totals[i].step;
  }
  y = totals_line(y);
  pdf_text(s.ops, fonts, kBold, 9.0f, columns.labels, y, kTermsLabel);
  if (terms_beside) {
    text_lines(s.ops, fonts, kRegular, 9.0f, columns.amount, y, 4.5f, terms);
  } else {
    float line_y = y - 4.5f;
    for (std::size_t k = 0; k < terms.size(); ++k) {
      if (k > 0) line_y -= 4.5f;
      line_y = totals_line(line_y);
      pdf_text(s.ops, fonts, kRegular, 9.0f, columns.labels, line_y, terms[k]);
    }
    y = line_y;
  }
  s.y = y;
}

// The payment instructions under the totals; a continuation page repeats no heading. `any_line`:
// the instructions have a line that is not blank.
void lay_out_instructions(Sheets& s, const InvoiceExportView& view, const std::vector<std::string>& wrapped,
                          bool any_line) {
  if (is_blank(view.payment_instructions_html)) return;
  s.y -= 8.0f;
  if (s.y - 12.0f < kInstructionsFloor) s.next_page(kPageTop);
  pdf_text(s.ops, s.fonts, kBold, 9.0f, kLeft, s.y, "Payment instructions");
  if (any_line) s.y -= 5.0f;
  for (const std::string& line : wrapped) {
    if (s.y - 8.0f < kInstructionsFloor) s.next_page(kPageTop);
    pdf_text(s.ops, s.fonts, kRegular, 8.5f, kLeft, s.y, line);
    s.y -= 4.5f;
  }
}

// The steps in turn, each going on where the one before left off.
PdfPages lay_out(const InvoiceExportView& view, const PdfFonts& fonts, std::optional<PdfImageSize> logo) {
  Sheets s{fonts};
  const float top = place_logo(s.ops, logo);
  const float heading_bottom = layout_heading(s.pages, s.ops, view, fonts, top);
  // The rows and the totals, whose texts decide the columns.
  const std::vector<PdfInvoiceRow> rows = item_rows(view, fonts.is_embedded());
  const std::vector<TotalLine> totals = total_lines(view, fonts.is_embedded());
  const Columns columns = figure_columns(fonts, rows, totals);
  table_head(s, columns, heading_bottom);
  for (const PdfInvoiceRow& row : rows) table_row(s, columns, row);
  const auto instruction_lines = html_to_plain_lines(view.payment_instructions_html);
  const auto wrapped = wrapped_instructions(fonts, instruction_lines);
  const float instructions_height = wrapped.empty() ? 0.0f : static_cast<float>(wrapped.size()) * 4.5f + 5.0f;
  lay_out_totals(s, columns, view, totals, instructions_height);
  lay_out_instructions(s, view, wrapped, !instruction_lines.empty());
  pdf_finish_page(s.pages, s.ops);
  if (s.pages.size() > 1) number_pages(s.pages, fonts, view.invoice_number);
  return std::move(s.pages);
}

}  // namespace

}  // namespace pdf_invoice_layout

PdfPages layout_invoice_pdf(const InvoiceExportView& view, const PdfFonts& fonts, std::optional<PdfImageSize> logo) {
  return pdf_invoice_layout::lay_out(view, fonts, logo);
}

Result<std::string> render_invoice_pdf(const InvoiceExportView& view, UndrawableCharacters* undrawable) {
  return render_invoice_pdf(view, dejavu_sans_font_bytes(), dejavu_sans_bold_font_bytes(), undrawable);
}

Result<std::string> render_invoice_pdf(const InvoiceExportView& view, std::string_view regular_font,
                                       std::string_view bold_font, UndrawableCharacters* undrawable) {
  auto writer = PdfWriter::create("Invoice " + view.invoice_number);
  if (!writer) return writer.take_error();
  PdfFonts fonts = (*writer)->add_fonts(regular_font, bold_font);
  if (undrawable) fonts = fonts.noting_undrawable(*undrawable);
  std::optional<PdfImageSize> logo;
  // Only a regular file is read, so a path naming a device or a pipe can never stall the export.
  if (!view.logo_path.empty()) {
    if (auto bytes = read_file(view.logo_path, kMaxImageFileBytes)) logo = (*writer)->add_image(*bytes);
  }
  return (*writer)->save(layout_invoice_pdf(view, fonts, logo));
}

}  // namespace tv
