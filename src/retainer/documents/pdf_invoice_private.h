// What the files of the PDF invoice's layout share (pdf_invoice.cpp, pdf_invoice_heading.cpp,
// pdf_invoice_rows.cpp): the page's measures, in millimetres from the bottom-left corner, and the
// small drawing steps they all take. Included by those files only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "retainer/documents/invoice_export_view.h"
#include "retainer/documents/pdf_drawing.h"
#include "retainer/documents/pdf_fonts.h"

namespace tv::pdf_invoice_layout {

// A table row stays on its page while its bottom is at or above this; so do the totals.
inline constexpr float kTableFloor = 34.0f;
// The payment instructions may run down to here.
inline constexpr float kInstructionsFloor = 22.0f;
// A line of a text that continues on the next page (the heading's, the totals' and the
// instructions') goes there when its baseline would lie below this.
inline constexpr float kLowestBaseline = kInstructionsFloor + 8.0f;
// What one more line of a table row needs below its baseline: the next line's step and the 7 a
// row takes under its last line.
inline constexpr float kRowLineRoom = 4.5f + 7.0f;
inline constexpr float kPageTop = 276.0f;
// Texts stay between the ends of the rules.
inline constexpr float kLeft = kRuleLeftMm;
inline constexpr float kRight = kRuleRightMm;
// The parties' column of the heading.
inline constexpr float kPartiesX = 122.0f;
// The least room between the texts of two columns.
inline constexpr float kColumnGap = 4.0f;
// A description keeps at least this much room, however wide the figures.
inline constexpr float kMinDescriptionWidth = 30.0f;
// The page line of a multi-page invoice, under the lowest text any page can have.
inline constexpr float kFooterY = 14.0f;

inline constexpr PdfWeight kRegular = PdfWeight::Regular;
inline constexpr PdfWeight kBold = PdfWeight::Bold;

// The lines of a text between two x positions.
inline std::vector<std::string> wrap_between(const PdfFonts& fonts, PdfWeight weight, float size,
                                             std::string_view text, float from, float to) {
  return fonts.wrap(weight, size, text, to - from);
}

// The lines from y downward, `step` apart; answers the y of the last one (y itself when none).
inline float text_lines(PdfOps& ops, const PdfFonts& fonts, PdfWeight weight, float size, float x, float y,
                        float step, const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) y -= step;
    pdf_text(ops, fonts, weight, size, x, y, lines[i]);
  }
  return y;
}

// The heading: "Invoice", its number and month in the left column under the logo (from `top`
// down), the parties on the right. A text that wraps pushes the ones under it down by its further
// lines, and a column longer than the page continues on the next pages. Answers the lowest line
// of the two columns on the page the heading ends on, which is then the one being drawn (`ops`).
// Defined in pdf_invoice_heading.cpp.
float layout_heading(PdfPages& pages, PdfOps& ops, const InvoiceExportView& view, const PdfFonts& fonts, float top);

// The table's rows as the PDF prints them: the view's rows, or its billed work lines joined by
// week (grouped_hourly_pdf_rows). Defined in pdf_invoice_rows.cpp.
std::vector<PdfInvoiceRow> item_rows(const InvoiceExportView& view, bool added_font_in_use);

}  // namespace tv::pdf_invoice_layout
