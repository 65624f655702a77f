// The faces every text of the PDF invoice is written in and the widths it is laid out with:
// DejaVu Sans and DejaVu Sans Bold embedded in the document, or, when the built-in font does not
// load, the standard Helvetica pair with the texts folded to ASCII as they always were. What a
// text becomes on the page (which face shows which character, "?" for one no face has) and where
// it wraps are decided here from the faces' own widths, so what is measured is what is drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tv {

// Points in a millimetre: the layout places and measures in millimetres, the fonts and the page
// count in points.
inline constexpr float kMmToPt = 2.834646f;

// The fonts a text can be drawn in: the two embedded faces and the two standard fonts.
enum class PdfFont { Sans, SansBold, Helvetica, HelveticaBold };
enum class PdfWeight { Regular, Bold };

// The advance widths of one face, in thousandths of the font size, for the characters it has a
// glyph for.
class PdfFaceMetrics {
 public:
  static constexpr std::uint16_t kNoGlyph = 0xFFFF;
  struct Wide {
    char32_t code = 0;
    std::uint16_t width = 0;
  };
  // `widths`: one entry per code point from U+0000 to U+FFFF, kNoGlyph where the face has none;
  // `beyond_bmp`: the characters past U+FFFF the face has, ascending.
  explicit PdfFaceMetrics(std::vector<std::uint16_t> widths, std::vector<Wide> beyond_bmp = {});
  bool has(char32_t c) const { return c < widths_.size() ? widths_[c] != kNoGlyph : find(c) != nullptr; }
  // Only for a character the face has.
  unsigned width(char32_t c) const { return c < widths_.size() ? widths_[c] : find(c)->width; }

 private:
  const Wide* find(char32_t c) const;
  std::vector<std::uint16_t> widths_;
  std::vector<Wide> beyond_bmp_;
};

// A stretch of one text drawn in one font, with its width at the size it was measured at.
struct PdfRun {
  PdfFont font = PdfFont::Sans;
  std::string text;
  float width_mm = 0.0f;

  bool operator==(const PdfRun&) const = default;
};

// The characters of a document's texts that its fonts cannot draw, each once, in the order the
// layout first shaped them.
class UndrawableCharacters {
 public:
  void note(char32_t c) {
    if (seen_.insert(c).second) in_order_.push_back(c);
  }
  const std::vector<char32_t>& in_order() const { return in_order_; }
  // Each character as its own UTF-8 text.
  std::vector<std::string> texts() const;

 private:
  std::unordered_set<char32_t> seen_;
  std::vector<char32_t> in_order_;
};

class PdfFonts {
 public:
  // The embedded faces. Without a bold face (it did not load) bold texts use the regular one.
  // A character the face of a text lacks is drawn in the other face when that has it.
  static PdfFonts embedded(std::shared_ptr<const PdfFaceMetrics> sans, std::shared_ptr<const PdfFaceMetrics> sans_bold);
  // Helvetica and Helvetica-Bold: every text passes pdf_safe_text first.
  static PdfFonts standard(std::shared_ptr<const PdfFaceMetrics> helvetica,
                           std::shared_ptr<const PdfFaceMetrics> helvetica_bold);

  // True when the texts keep their own characters (the embedded faces are in use).
  bool is_embedded() const { return embedded_; }

  // These faces, noting in `out` (which must outlive them) every character of the texts they
  // shape that no face draws: what is printed as "?" or, with the standard fonts, every
  // character folded to ASCII. White space, which is drawn as a space, is not noted.
  PdfFonts noting_undrawable(UndrawableCharacters& out) const;

  // The text as drawn, one run per change of font: CR and LF, and white space no face shows,
  // become spaces; a character no face has becomes "?".
  std::vector<PdfRun> runs(PdfWeight weight, float size, std::string_view text) const;
  float width_mm(PdfWeight weight, float size, std::string_view text) const;

  // The lines of the text within `width_mm`: words (split at white space other than the
  // no-break spaces) joined by one space, filled greedily up to the line-break opportunities of
  // the Unicode line-breaking rules; a word wider than the column is broken between
  // characters. A blank text has no lines.
  std::vector<std::string> wrap(PdfWeight weight, float size, std::string_view text, float width_mm) const;

 private:
  struct Face {
    PdfFont font = PdfFont::Sans;
    std::shared_ptr<const PdfFaceMetrics> metrics;
  };
  struct Shaped;
  Shaped shape(PdfWeight weight, std::string_view text) const;

  bool embedded_ = false;
  UndrawableCharacters* undrawable_ = nullptr;
  // The faces of each weight, the text's own face first.
  std::vector<Face> regular_;
  std::vector<Face> bold_;
};

}  // namespace tv
