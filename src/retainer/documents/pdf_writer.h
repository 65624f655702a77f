// The PDF writer behind the invoice: one document on libharu, to which the embedded fonts and
// the logo are added and onto which finished pages of drawing operations are replayed. Only the
// writer's own files (pdf_writer*.cpp, sharing pdf_writer_private.h) see libharu; the faces'
// widths it reads from the fonts go to the layout as PdfFonts.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "retainer/documents/pdf_drawing.h"
#include "retainer/documents/pdf_fonts.h"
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

  // Adds the regular and the bold TrueType font (face 0 of each), each embedded as a subset of
  // the glyphs drawn, and answers the faces to lay the document out in: both; the regular one
  // alone when the bold bytes do not parse; the standard Helvetica pair, with no font added,
  // when the regular bytes do not parse (bytes above kMaxFontBytes do not). The built-in fonts
  // bring a document prepared for them by an earlier one of the run (their font objects made
  // and compressed once); the file written is the same.
  PdfFonts add_fonts(std::string_view regular_ttf, std::string_view bold_ttf);
  // Adds the document's image from the bytes of a PNG or JPEG file; nothing, with the document
  // as it was, when they do not decode.
  std::optional<PdfImageSize> add_image(std::string_view file_bytes);

  // Replays the pages in order and answers the whole file, whose /ID is drawn from the title
  // and the pages. Any failure of the writer on the way fails the save; nothing partial is
  // answered. A standard font is added only when a text is drawn in it.
  Result<std::string> save(const PdfPages& pages);

 private:
  struct State;
  explicit PdfWriter(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// The faces of the built-in fonts, read once per run (the standard pair should they not parse).
const PdfFonts& built_in_pdf_fonts();
// Helvetica and Helvetica-Bold, read once per run.
const PdfFonts& standard_pdf_fonts();

// Does ahead what the first PDF invoice of a run would do on its way: reads the built-in fonts'
// faces and prepares a document with both fonts loaded, so that the first export costs what the
// later ones do. Safe to call on any thread, any number of times.
void prepare_pdf_documents();

}  // namespace tv
