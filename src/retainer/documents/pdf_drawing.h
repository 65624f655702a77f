// The drawing model of the PDF invoice: A4 pages of plain drawing operations in millimetres
// from the bottom-left corner, built by the layout and replayed onto the PDF writer. Keeping the
// page as data lets the layout be checked without reading a PDF back.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "retainer/documents/pdf_fonts.h"

namespace tv {

inline constexpr float kPageWidthPt = 595.2756f;
inline constexpr float kPageHeightPt = 841.8898f;

// Every rule runs from x 16 mm to x 194 mm in this colour and width.
inline constexpr float kRuleLeftMm = 16.0f;
inline constexpr float kRuleRightMm = 194.0f;
inline constexpr float kRuleRed = 0.82f;
inline constexpr float kRuleGreen = 0.84f;
inline constexpr float kRuleBlue = 0.87f;
inline constexpr float kRuleWidthPt = 0.5f;

// One self-contained text object: font and size, the baseline start, one run of text.
struct PdfTextOp {
  PdfFont font = PdfFont::Sans;
  float size = 0.0f;
  float x = 0.0f;  // mm
  float y = 0.0f;  // mm
  std::string text;

  bool operator==(const PdfTextOp&) const = default;
};

// A horizontal-or-not rule from (16, y1) to (194, y2), in the rule style.
struct PdfLineOp {
  float y1 = 0.0f;  // mm
  float y2 = 0.0f;  // mm

  bool operator==(const PdfLineOp&) const = default;
};

// The document's one image (the logo), lower-left corner at (x, y), drawn at 300 dpi times
// `scale`, unrotated.
struct PdfImageOp {
  float x = 0.0f;  // mm
  float y = 0.0f;  // mm
  float scale = 1.0f;
  unsigned width_px = 0;
  unsigned height_px = 0;

  // The drawn size in millimetres.
  float width_mm() const { return static_cast<float>(width_px) * 25.4f / 300.0f * scale; }
  float height_mm() const { return static_cast<float>(height_px) * 25.4f / 300.0f * scale; }

  bool operator==(const PdfImageOp&) const = default;
};

using PdfOp = std::variant<PdfTextOp, PdfLineOp, PdfImageOp>;
using PdfOps = std::vector<PdfOp>;

// One finished A4 page (media, trim and crop box all the whole sheet).
struct PdfPage {
  PdfOps ops;
};
using PdfPages = std::vector<PdfPage>;

// One table row of the PDF invoice; only description and detail take part in its height, by
// the lines they wrap to in their column.
struct PdfInvoiceRow {
  std::string description;
  std::string detail;
  std::string hours;
  std::string rate;
  std::string amount;

  bool operator==(const PdfInvoiceRow&) const = default;
};

// One line of text starting at (x, y): one text object per run of PdfFonts::runs, each
// starting where the one before it ends.
void pdf_text(PdfOps& ops, const PdfFonts& fonts, PdfWeight weight, float size, float x, float y,
              std::string_view text);
// A rule from (16, y1) to (194, y2).
void pdf_line(PdfOps& ops, float y1, float y2);
// Closes the page being drawn: its operations become a new page and `ops` starts empty. The
// only way a page is made.
void pdf_finish_page(PdfPages& pages, PdfOps& ops);

}  // namespace tv
