// The drawing operations of the PDF invoice and the height of its table rows.
#include "retainer/documents/pdf_drawing.h"

#include "retainer/documents/pdf_texts.h"

namespace tv {

void pdf_text(PdfOps& ops, PdfFont font, float size, float x, float y, std::string_view text) {
  ops.push_back(PdfTextOp{font, size, x, y, pdf_safe_text(text)});
}

void pdf_money_text(PdfOps& ops, bool added_font, float size, float x, float y, std::string_view text) {
  if (!added_font) return pdf_text(ops, PdfFont::Helvetica, size, x, y, text);
  std::string shown(text);
  for (char& c : shown) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  ops.push_back(PdfTextOp{PdfFont::Added, size, x, y, std::move(shown)});
}

void pdf_line(PdfOps& ops, float y1, float y2) { ops.push_back(PdfLineOp{y1, y2}); }

void pdf_finish_page(PdfPages& pages, PdfOps& ops) {
  pages.push_back(PdfPage{std::move(ops)});
  ops.clear();
}

float pdf_invoice_row_height(const PdfInvoiceRow& row) {
  const auto lines = wrap_pdf_text(row.description, 44).size() + wrap_pdf_text(row.detail, 50).size();
  return static_cast<float>(lines) * 4.5f + 7.0f;
}

}  // namespace tv
