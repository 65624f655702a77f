// The PDF invoice's heading: the invoice's number and month on the left, the sender and the
// recipient on the right, each column continued on the next pages when it is longer than one.
#include <algorithm>

#include "retainer/documents/pdf_invoice_private.h"
#include "retainer/documents/pdf_texts.h"
#include "support/text.h"

namespace tv::pdf_invoice_layout {

namespace {

// One column of the heading, drawn down from its top line: a line that would sit below the
// lowest baseline goes to the top of the next page, so a long address continues there. `y` is
// the column's cursor.
struct HeadingColumn {
  HeadingColumn(const PdfFonts& fonts, float x, float top) : fonts(fonts), x(x), y(top) {}

  // One line at the cursor, which stays on it.
  void line(PdfWeight weight, float size, std::string_view text) {
    if (y < kLowestBaseline) {
      pages.emplace_back();
      y = kPageTop;
    }
    pdf_text(pages.back(), fonts, weight, size, x, y, text);
  }
  // The lines one under the other, `step` apart, from the cursor; it stays on the last.
  void lines(PdfWeight weight, float size, float step, const std::vector<std::string>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (i > 0) y -= step;
      line(weight, size, texts[i]);
    }
  }

  const PdfFonts& fonts;
  float x;
  float y;
  std::vector<PdfOps> pages = std::vector<PdfOps>(1);  // the column's operations on each page
};

}  // namespace

float layout_heading(PdfPages& pages, PdfOps& ops, const InvoiceExportView& view, const PdfFonts& fonts, float top) {
  auto wrap = [&](PdfWeight weight, float size, std::string_view text, float from, float to) {
    return wrap_between(fonts, weight, size, text, from, to);
  };
  const float left_end = kPartiesX - kColumnGap;
  HeadingColumn left(fonts, kLeft, top);
  left.line(kBold, 26.0f, "Invoice");
  left.y -= 10.0f;
  left.lines(kRegular, 10.0f, 5.0f, wrap(kRegular, 10.0f, "Invoice #" + view.invoice_number, kLeft, left_end));
  left.y -= 6.0f;
  left.lines(kRegular, 10.0f, 5.0f, wrap(kRegular, 10.0f, "Month: " + view.month_label, kLeft, left_end));

  HeadingColumn right(fonts, kPartiesX, kPageTop);
  right.lines(kBold, 11.0f, 5.0f, wrap(kBold, 11.0f, view.sender_name, kPartiesX, kRight));
  right.y -= 7.0f;
  for (const std::string& line : html_to_plain_lines(view.sender_address_html)) {
    for (const std::string& part : wrap(kRegular, 9.0f, line, kPartiesX, kRight)) {
      right.line(kRegular, 9.0f, part);
      right.y -= 5.0f;
    }
  }
  right.y -= 8.0f;
  right.line(kRegular, 9.0f, "Prepared for");
  right.y -= 5.0f;
  right.lines(kBold, 10.0f, 5.0f, wrap(kBold, 10.0f, view.recipient_name, kPartiesX, kRight));
  right.y -= 5.0f;
  std::vector<std::string> recipient_lines;
  for (const std::string& line : html_to_plain_lines(view.recipient_address_html)) {
    for (std::string& part : wrap(kRegular, 9.0f, line, kPartiesX, kRight)) recipient_lines.push_back(std::move(part));
  }
  if (!is_blank(view.invoice_to)) {
    for (std::string& part : wrap(kRegular, 9.0f, view.invoice_to, kPartiesX, kRight)) {
      recipient_lines.push_back(std::move(part));
    }
  }
  for (const std::string& line : recipient_lines) {
    right.line(kRegular, 9.0f, line);
    right.y -= 5.0f;
  }
  // The cursor stays on the reference's last line, so the table starts 15 below it.
  if (!is_blank(view.purchase_order)) {
    right.lines(kRegular, 9.0f, 5.0f, wrap(kRegular, 9.0f, "PO / reference: " + view.purchase_order, kPartiesX, kRight));
  }

  // Page by page, the left column's operations before the right's.
  const std::size_t count = std::max(left.pages.size(), right.pages.size());
  for (std::size_t p = 0; p < count; ++p) {
    if (p > 0) pdf_finish_page(pages, ops);
    for (const HeadingColumn* column : {&left, &right}) {
      if (p < column->pages.size()) ops.insert(ops.end(), column->pages[p].begin(), column->pages[p].end());
    }
  }
  if (left.pages.size() != right.pages.size()) return left.pages.size() == count ? left.y : right.y;
  return std::min(left.y, right.y);
}

}  // namespace tv::pdf_invoice_layout
