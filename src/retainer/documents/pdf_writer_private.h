// What the files of the PDF writer share (pdf_writer.cpp, the writer; pdf_writer_png.cpp, the
// logo's decoding; pdf_writer_reuse.cpp, the prepared documents and font files built on libharu's
// internals): libharu's headers, its error record, and the prepared document every writer draws
// on. Included by those files only.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <hpdf.h>
#include <hpdf_conf.h>
#include <hpdf_doc.h>
#include <hpdf_encrypt.h>
#include <hpdf_font.h>
#include <hpdf_fontdef.h>
#include <hpdf_objects.h>
#include <hpdf_streams.h>

#include "retainer/documents/pdf_drawing.h"
#include "retainer/documents/pdf_fonts.h"
#include "retainer/documents/truetype_check.h"

namespace tv::pdf_writer_detail {

// The first error libharu reported for a document (its error callback records it here).
struct ErrorRecord {
  HPDF_STATUS code = HPDF_OK;
  HPDF_STATUS detail = 0;
};

// libharu cuts a text at a NUL byte; the rest of the text must not silently vanish.
inline std::string without_nul(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\0') c = '?';
  }
  return out;
}

// A PNG decoded to 8-bit samples: colour (grey or RGB) and, when the file has any
// transparency, a separate alpha plane for the soft mask.
struct DecodedPng {
  unsigned width = 0;
  unsigned height = 0;
  bool grey = false;
  std::string colour;
  std::string alpha;
};

// The PNG in `bytes`, or nothing when it does not decode or is too large to (pdf_writer_png.cpp).
std::optional<DecodedPng> decode_png(std::string_view bytes);

// The two embedded fonts of a document, each with the subset tag libharu would give it.
enum class FontSlot : char { Sans = 'A', SansBold = 'B' };

HPDF_FontDef font_def_of(HPDF_Font font);

// Whether the bytes are those of the built-in fonts themselves (not a copy).
bool is_built_in_pair(std::string_view regular, std::string_view bold);

// The characters past U+FFFF a font draws, ascending. libharu writes each character of a text
// as its UTF-16 unit (one past U+FFFF as a space) and reads only the font's BMP cmap, so a text
// shown in the font stands for the i-th of these with the surrogate code U+D800 + i, which no
// character uses, and the parsed cmap is given those codes (map_beyond_bmp): libharu then
// measures them, embeds their glyphs and maps their codes to glyphs as it does any other's.
using BeyondBmp = std::vector<TrueTypeGlyph>;

// A TrueType font as libharu parsed it, with the characters past U+FFFF it was given.
struct ParsedFont {
  HPDF_FontDef def = nullptr;
  BeyondBmp beyond_bmp;
};

// The widths of a parsed TrueType font, read from libharu's own cmap and metrics as it writes
// them into the font's /W array; only the codes inside the cmap's ranges are looked up.
std::shared_ptr<const PdfFaceMetrics> truetype_metrics(const ParsedFont& font);

// A value of a document written once, when its font was loaded: libharu writes the name that
// stands for it in each file instead (see PreparedDoc::prewrite_widths), and the file takes these
// bytes in its place.
struct PrewrittenValue {
  std::string name;  // as libharu writes it: a slash, then the name
  std::string bytes;
};

// One libharu document with, once loaded, its embedded fonts, and the standard fonts once a
// text asks for them. A prepared document of the built-in fonts is cut back after each save to
// what it held before its first page (`prepared_objects` objects) and drawn on again.
struct PreparedDoc {
  ErrorRecord error;
  HPDF_Doc doc = nullptr;
  HPDF_Font sans = nullptr;
  HPDF_Font sans_bold = nullptr;
  HPDF_Font helvetica = nullptr;
  HPDF_Font helvetica_bold = nullptr;
  BeyondBmp sans_beyond_bmp;
  BeyondBmp sans_bold_beyond_bmp;
  HPDF_UINT prepared_objects = 0;
  bool reusable = false;
  std::vector<PrewrittenValue> prewritten;

  PreparedDoc() = default;
  PreparedDoc(const PreparedDoc&) = delete;
  PreparedDoc& operator=(const PreparedDoc&) = delete;
  ~PreparedDoc() {
    if (doc) HPDF_Free(doc);
  }

  bool failed() const { return error.code != HPDF_OK; }
  void forget_error() {
    HPDF_ResetError(doc);
    error = ErrorRecord{};
  }

  static std::unique_ptr<PreparedDoc> create(std::string_view title);
  ParsedFont parse_font(std::string_view ttf_bytes, bool embedding);
  HPDF_Font load_font(std::string_view ttf_bytes, FontSlot slot);
  // The metrics of an embedded font, as loaded.
  std::shared_ptr<const PdfFaceMetrics> metrics_of(FontSlot slot);
  // The text as libharu is to be given it in the font: characters past U+FFFF as the codes
  // that stand for them, and never a NUL byte.
  std::string font_text(PdfFont font, std::string_view text) const;
  bool prewrite_widths(HPDF_Font font, FontSlot slot);
  HPDF_Font font_for(PdfFont font);
  bool add_font_file(HPDF_Font font, FontSlot slot);
  bool cut_back();
};

// Prepared documents of the built-in fonts not in use. Exports run on worker threads: each
// document is used by one writer at a time.
class PreparedDocPool {
 public:
  // An idle document, or a new one with both built-in fonts loaded (reusable when they load).
  std::unique_ptr<PreparedDoc> take();
  void give_back(std::unique_ptr<PreparedDoc> doc);

 private:
  static constexpr std::size_t kCapacity = 4;
  std::mutex mutex_;
  std::vector<std::unique_ptr<PreparedDoc>> idle_;
};

PreparedDocPool& prepared_doc_pool();

}  // namespace tv::pdf_writer_detail
