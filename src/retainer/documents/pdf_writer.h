// The PDF writer behind the invoice: one document on libharu, to which the embedded font and
// the logo are added and onto which finished pages of drawing operations are replayed. The
// only file that sees libharu.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "retainer/documents/pdf_drawing.h"
#include "support/result.h"

namespace tv {

// A PDF that could not be built is never handed out as one: the writer's error becomes this.
inline constexpr std::string_view kPdfBuildFailedText = "Cannot build the PDF invoice";

struct PdfImageSize {
  unsigned width_px = 0;
  unsigned height_px = 0;
};

class PdfWriter {
 public:
  // An empty document with its title (any UTF-8 text).
  static Result<std::unique_ptr<PdfWriter>> create(std::string_view title);
  ~PdfWriter();
  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;

  // Adds a TrueType font (face 0) for PdfFont::Added, embedded as a subset. False, with the
  // document as it was, when the bytes do not parse or are more than kMaxFontBytes. The built-in
  // font, added first, brings a document prepared for it by an earlier one of the run (its font
  // objects made and compressed once); the file written is the same.
  bool add_font(std::string_view ttf_bytes);
  // Adds the document's image from the bytes of a PNG or JPEG file; nothing, with the document
  // as it was, when they do not decode.
  std::optional<PdfImageSize> add_image(std::string_view file_bytes);

  // Replays the pages in order and answers the whole file. Any failure of the writer on the
  // way fails the save; nothing partial is answered.
  Result<std::string> save(const PdfPages& pages);

 private:
  struct State;
  explicit PdfWriter(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace tv
