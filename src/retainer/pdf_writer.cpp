// libharu underneath the PDF invoice. libharu reports errors through a callback and then
// keeps them: after one failure every later call does nothing. So the callback only records,
// a failure we absorb (a font or image that does not load) is reset at once, and every other
// failure fails the save instead of giving a blank or partial file.
#include "retainer/pdf_writer.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include <fmt/format.h>
#include <hpdf.h>
#include <hpdf_objects.h>
#include <png.h>

#include "retainer/truetype_check.h"
#include "support/files.h"

namespace tv {

namespace {

struct ErrorRecord {
  HPDF_STATUS code = HPDF_OK;
  HPDF_STATUS detail = 0;
};

void record_error(HPDF_STATUS code, HPDF_STATUS detail, void* user_data) {
  auto* record = static_cast<ErrorRecord*>(user_data);
  if (record->code == HPDF_OK) {
    record->code = code;
    record->detail = detail;
  }
}

// libharu cuts a text at a NUL byte; the rest of the text must not silently vanish.
std::string without_nul(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\0') c = '?';
  }
  return out;
}

bool starts_with(std::string_view bytes, std::string_view magic) { return bytes.substr(0, magic.size()) == magic; }

// Larger logos are not decoded: a small file whose header claims a huge size must not make
// the program allocate gigabytes.
constexpr std::uint64_t kMaxLogoPixels = 100'000'000;

// A PNG decoded to 8-bit samples: colour (grey or RGB) and, when the file has any
// transparency, a separate alpha plane for the soft mask.
struct DecodedPng {
  unsigned width = 0;
  unsigned height = 0;
  bool grey = false;
  std::string colour;
  std::string alpha;
};

// libpng's simplified reader reports every fault of the file as an error; libharu's own PNG
// loader aborts the process on a damaged file, so it is never given one.
std::optional<DecodedPng> decode_png(std::string_view bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    png_image_free(&image);
    return std::nullopt;
  }
  if (image.width == 0 || image.height == 0 ||
      static_cast<std::uint64_t>(image.width) * image.height > kMaxLogoPixels) {
    png_image_free(&image);
    return std::nullopt;
  }
  DecodedPng out;
  out.width = image.width;
  out.height = image.height;
  out.grey = (image.format & PNG_FORMAT_FLAG_COLOR) == 0;
  const bool has_alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = (out.grey ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB) | (has_alpha ? PNG_FORMAT_FLAG_ALPHA : 0);
  std::string pixels(PNG_IMAGE_SIZE(image), '\0');
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  if (!has_alpha) {
    out.colour = std::move(pixels);
    return out;
  }
  const std::size_t channels = out.grey ? 1 : 3;
  const std::size_t count = static_cast<std::size_t>(out.width) * out.height;
  out.colour.resize(count * channels);
  out.alpha.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t c = 0; c < channels; ++c) out.colour[i * channels + c] = pixels[i * (channels + 1) + c];
    out.alpha[i] = pixels[i * (channels + 1) + channels];
  }
  return out;
}

}  // namespace

struct PdfWriter::State {
  ErrorRecord error;
  HPDF_Doc doc = nullptr;
  HPDF_Font helvetica = nullptr;
  HPDF_Font helvetica_bold = nullptr;
  HPDF_Font added = nullptr;
  HPDF_Image image = nullptr;
  // libharu reads TrueType only from a file, and reads it again while saving: the embedded
  // font's bytes are written to a private temporary file that lives as long as the document.
  std::string font_file;

  ~State() {
    if (doc) HPDF_Free(doc);
    if (!font_file.empty()) ::unlink(font_file.c_str());
  }

  bool failed() const { return error.code != HPDF_OK; }
  void forget_error() {
    HPDF_ResetError(doc);
    error = ErrorRecord{};
  }
  Error failure() const {
    return fail(fmt::format("{}: libharu error 0x{:04X} ({})", kPdfBuildFailedText, error.code, error.detail));
  }
};

PdfWriter::PdfWriter(std::unique_ptr<State> state) : state_(std::move(state)) {}
PdfWriter::~PdfWriter() = default;

Result<std::unique_ptr<PdfWriter>> PdfWriter::create(std::string_view title) {
  auto state = std::make_unique<State>();
  state->doc = HPDF_New(record_error, &state->error);
  if (!state->doc) return fail(std::string(kPdfBuildFailedText) + ": out of memory");
  HPDF_SetCompressionMode(state->doc, HPDF_COMP_ALL);
  // The logo may carry an alpha mask or 16-bit samples, which need PDF 1.5.
  state->doc->pdf_version = HPDF_VER_15;
  HPDF_UseUTFEncodings(state->doc);
  HPDF_SetCurrentEncoder(state->doc, "UTF-8");
  HPDF_SetInfoAttr(state->doc, HPDF_INFO_TITLE, without_nul(title).c_str());
  // WinAnsiEncoding always: under libharu's default StandardEncoding an apostrophe would come
  // out as a curly quote.
  state->helvetica = HPDF_GetFont(state->doc, "Helvetica", "WinAnsiEncoding");
  state->helvetica_bold = HPDF_GetFont(state->doc, "Helvetica-Bold", "WinAnsiEncoding");
  if (state->failed() || !state->helvetica || !state->helvetica_bold) return state->failure();
  return std::unique_ptr<PdfWriter>(new PdfWriter(std::move(state)));
}

bool PdfWriter::add_font(std::string_view ttf_bytes) {
  State& s = *state_;
  if (s.added) return true;
  if (ttf_bytes.size() > kMaxFontBytes || !is_sound_truetype(ttf_bytes)) return false;
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/tallyvane-font-XXXXXX";
  const int fd = ::mkstemp(path.data());
  if (fd < 0) return false;
  s.font_file = path;
  const bool written = write_all(fd, ttf_bytes).ok();
  if (::close(fd) != 0 || !written) return false;
  const char* name = HPDF_LoadTTFontFromFile(s.doc, path.c_str(), HPDF_TRUE);
  HPDF_Font font = name && !s.failed() ? HPDF_GetFont(s.doc, name, "UTF-8") : nullptr;
  if (s.failed() || !font) {
    s.forget_error();
    return false;
  }
  s.added = font;
  return true;
}

std::optional<PdfImageSize> PdfWriter::add_image(std::string_view file_bytes) {
  State& s = *state_;
  HPDF_Image image = nullptr;
  if (starts_with(file_bytes, "\x89PNG\r\n\x1a\n")) {
    const auto png = decode_png(file_bytes);
    if (!png) return std::nullopt;
    auto raw = [&](const std::string& samples, HPDF_ColorSpace space) {
      return HPDF_LoadRawImageFromMem(s.doc, reinterpret_cast<const HPDF_BYTE*>(samples.data()), png->width,
                                      png->height, space, 8);
    };
    image = raw(png->colour, png->grey ? HPDF_CS_DEVICE_GRAY : HPDF_CS_DEVICE_RGB);
    if (image && !png->alpha.empty()) {
      HPDF_Image mask = raw(png->alpha, HPDF_CS_DEVICE_GRAY);
      if (!mask || HPDF_Image_AddSMask(image, mask) != HPDF_OK) image = nullptr;
    }
  } else if (starts_with(file_bytes, "\xFF\xD8\xFF")) {
    // libharu does not decode a JPEG: it reads the frame header and embeds the data as it is.
    image = HPDF_LoadJpegImageFromMem(s.doc, reinterpret_cast<const HPDF_BYTE*>(file_bytes.data()),
                                      static_cast<HPDF_UINT>(file_bytes.size()));
  }
  if (s.failed() || !image) {
    s.forget_error();
    return std::nullopt;
  }
  const HPDF_UINT width = HPDF_Image_GetWidth(image);
  const HPDF_UINT height = HPDF_Image_GetHeight(image);
  if (s.failed() || width == 0 || height == 0) {
    s.forget_error();
    return std::nullopt;
  }
  s.image = image;
  return PdfImageSize{width, height};
}

Result<std::string> PdfWriter::save(const PdfPages& pages) {
  State& s = *state_;
  if (s.failed()) return s.failure();
  HPDF_Box sheet{0.0f, 0.0f, kPageWidthPt, kPageHeightPt};
  for (const PdfPage& sheet_ops : pages) {
    HPDF_Page page = HPDF_AddPage(s.doc);
    if (!page || s.failed()) return s.failure();
    HPDF_Page_SetWidth(page, kPageWidthPt);
    HPDF_Page_SetHeight(page, kPageHeightPt);
    // libharu has no call for these two boxes; they are plain entries of the page dictionary.
    HPDF_Dict_Add(page, "CropBox", HPDF_Box_Array_New(page->mmgr, sheet));
    HPDF_Dict_Add(page, "TrimBox", HPDF_Box_Array_New(page->mmgr, sheet));
    for (const PdfOp& op : sheet_ops.ops) {
      if (const auto* text = std::get_if<PdfTextOp>(&op)) {
        HPDF_Font font = text->font == PdfFont::HelveticaBold ? s.helvetica_bold
                         : text->font == PdfFont::Added      ? s.added
                                                             : s.helvetica;
        if (!font) return fail(std::string(kPdfBuildFailedText) + ": a text names a font the document lacks");
        HPDF_Page_BeginText(page);
        HPDF_Page_SetFontAndSize(page, font, text->size);
        HPDF_Page_MoveTextPos(page, text->x * kMmToPt, text->y * kMmToPt);
        HPDF_Page_ShowText(page, without_nul(text->text).c_str());
        HPDF_Page_EndText(page);
      } else if (const auto* line = std::get_if<PdfLineOp>(&op)) {
        HPDF_Page_SetRGBStroke(page, kRuleRed, kRuleGreen, kRuleBlue);
        HPDF_Page_SetLineWidth(page, kRuleWidthPt);
        HPDF_Page_MoveTo(page, kRuleLeftMm * kMmToPt, line->y1 * kMmToPt);
        HPDF_Page_LineTo(page, kRuleRightMm * kMmToPt, line->y2 * kMmToPt);
        HPDF_Page_Stroke(page);
      } else if (const auto* image = std::get_if<PdfImageOp>(&op)) {
        if (!s.image) return fail(std::string(kPdfBuildFailedText) + ": the page draws an image the document lacks");
        const float points_per_pixel = 72.0f / 300.0f * image->scale;
        HPDF_Page_DrawImage(page, s.image, image->x * kMmToPt, image->y * kMmToPt,
                            static_cast<float>(image->width_px) * points_per_pixel,
                            static_cast<float>(image->height_px) * points_per_pixel);
      }
      if (s.failed()) return s.failure();
    }
  }
  if (HPDF_SaveToStream(s.doc) != HPDF_OK || s.failed()) return s.failure();
  std::string bytes(HPDF_GetStreamSize(s.doc), '\0');
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    HPDF_UINT32 chunk = static_cast<HPDF_UINT32>(bytes.size() - filled);
    const HPDF_STATUS status =
        HPDF_ReadFromStream(s.doc, reinterpret_cast<HPDF_BYTE*>(bytes.data() + filled), &chunk);
    filled += chunk;
    if (status == HPDF_STREAM_EOF || chunk == 0) break;
    if (status != HPDF_OK) return s.failure();
  }
  // Reading to the end of the stream is reported as an error; it is none.
  if (s.error.code == HPDF_STREAM_EOF) s.forget_error();
  if (s.failed() || filled != bytes.size()) return s.failure();
  return bytes;
}

}  // namespace tv
