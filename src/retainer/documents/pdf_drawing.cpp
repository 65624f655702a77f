// The drawing operations of the PDF invoice.
#include "retainer/documents/pdf_drawing.h"

namespace tv {

void pdf_text(PdfOps& ops, const PdfFonts& fonts, PdfWeight weight, float size, float x, float y,
              std::string_view text) {
  for (PdfRun& run : fonts.runs(weight, size, text)) {
    ops.push_back(PdfTextOp{run.font, size, x, y, std::move(run.text)});
    x += run.width_mm;
  }
}

void pdf_line(PdfOps& ops, float y1, float y2) { ops.push_back(PdfLineOp{y1, y2}); }

void pdf_finish_page(PdfPages& pages, PdfOps& ops) {
  pages.push_back(PdfPage{std::move(ops)});
  ops.clear();
}

}  // namespace tv
