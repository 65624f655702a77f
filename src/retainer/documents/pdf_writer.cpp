// libharu underneath the PDF invoice. libharu reports errors through a callback and then
// keeps them: after one failure every later call does nothing. So the callback only records,
// a failure we absorb (a font or image that does not load) is reset at once, and every other
// failure fails the save instead of giving a blank or partial file.
//
// The built-in fonts cost far more than the invoice: libharu looks up all 65,536 codes of each
// font's CID map and compresses that map and the glyph subset for every document. So documents
// with the built-in fonts are drawn on prepared ones (see PreparedDoc, pdf_writer_reuse.cpp) kept
// for the process, the compressed subset of a set of glyphs is kept too, and the faces' widths are
// read once; the bytes written stay the same. The logo's PNG is decoded in pdf_writer_png.cpp.
#include "retainer/documents/pdf_writer.h"

#include <new>
#include <vector>

#include <fmt/format.h>

#include "retainer/documents/embedded_font.h"
#include "retainer/documents/pdf_writer_private.h"

namespace tv {

namespace {

bool starts_with(std::string_view bytes, std::string_view magic) { return bytes.substr(0, magic.size()) == magic; }

// The bytes of a document as libharu writes them, with its prewritten values in place of the
// names that stand for them, and whether they could all be taken.
struct FileBytes {
  const std::vector<pdf_writer_detail::PrewrittenValue>& prewritten;
  std::string bytes;
  std::size_t prewritten_put = 0;
  bool failed = false;
};

HPDF_STATUS append_file_bytes(HPDF_Stream stream, const HPDF_BYTE* data, HPDF_UINT size) {
  auto* file = static_cast<FileBytes*>(stream->attr);
  const std::string_view piece(reinterpret_cast<const char*>(data), size);
  try {
    // libharu writes a name in one piece.
    for (const auto& value : file->prewritten) {
      if (piece != value.name) continue;
      file->bytes += value.bytes;
      // libharu counts the bytes it handed over, and takes the objects' offsets from that count.
      stream->size += static_cast<HPDF_UINT>(value.bytes.size() - size);
      ++file->prewritten_put;
      return HPDF_OK;
    }
    file->bytes += piece;
    return HPDF_OK;
  } catch (const std::bad_alloc&) {
    file->failed = true;
    return HPDF_SetError(stream->error, HPDF_FAILD_TO_ALLOC_MEM, 0);
  }
}

// The /ID of a document: an MD5 digest of its title and of every drawing operation, so the
// same invoice always gets the same identifier and no two different ones share it.
std::string document_id(std::string_view title, const PdfPages& pages) {
  HPDF_MD5_CTX md5;
  HPDF_MD5Init(&md5);
  auto add = [&](const void* data, std::size_t size) {
    HPDF_MD5Update(&md5, static_cast<const HPDF_BYTE*>(data), static_cast<HPDF_UINT32>(size));
  };
  auto add_text = [&](std::string_view text) {
    const std::uint64_t size = text.size();
    add(&size, sizeof size);
    add(text.data(), text.size());
  };
  add_text(title);
  for (const PdfPage& page : pages) {
    add_text("page");
    for (const PdfOp& op : page.ops) {
      if (const auto* text = std::get_if<PdfTextOp>(&op)) {
        const float numbers[] = {static_cast<float>(text->font), text->size, text->x, text->y};
        add(numbers, sizeof numbers);
        add_text(text->text);
      } else if (const auto* line = std::get_if<PdfLineOp>(&op)) {
        const float numbers[] = {line->y1, line->y2};
        add(numbers, sizeof numbers);
      } else if (const auto* image = std::get_if<PdfImageOp>(&op)) {
        const float numbers[] = {image->x, image->y, image->scale, static_cast<float>(image->width_px),
                                 static_cast<float>(image->height_px)};
        add(numbers, sizeof numbers);
      }
    }
  }
  HPDF_BYTE digest[HPDF_MD5_KEY_LEN];
  HPDF_MD5Final(digest, &md5);
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

}  // namespace

const PdfFonts& built_in_pdf_fonts() {
  static const PdfFonts fonts = [] {
    auto scratch = pdf_writer_detail::PreparedDoc::create("");
    const auto sans = scratch ? scratch->parse_font(dejavu_sans_font_bytes(), false) : pdf_writer_detail::ParsedFont{};
    if (!sans.def) return standard_pdf_fonts();
    const auto bold = scratch->parse_font(dejavu_sans_bold_font_bytes(), false);
    PdfFonts out = PdfFonts::embedded(pdf_writer_detail::truetype_metrics(sans),
                                      bold.def ? pdf_writer_detail::truetype_metrics(bold) : nullptr);
    HPDF_FontDef_Free(sans.def);
    if (bold.def) HPDF_FontDef_Free(bold.def);
    return out;
  }();
  return fonts;
}

void prepare_pdf_documents() {
  (void)built_in_pdf_fonts();
  pdf_writer_detail::PreparedDocPool& pool = pdf_writer_detail::prepared_doc_pool();
  if (auto doc = pool.take(); doc && doc->reusable) pool.give_back(std::move(doc));
}

const PdfFonts& standard_pdf_fonts() {
  static const PdfFonts fonts = [] {
    auto scratch = pdf_writer_detail::PreparedDoc::create("");
    std::shared_ptr<const PdfFaceMetrics> faces[2];
    for (PdfFont font : {PdfFont::Helvetica, PdfFont::HelveticaBold}) {
      std::vector<std::uint16_t> widths(0x10000, PdfFaceMetrics::kNoGlyph);
      HPDF_Font f = scratch ? scratch->font_for(font) : nullptr;
      // The folded texts are ASCII; libharu knows the standard fonts' widths from their AFM data.
      for (unsigned char c = 0x20; f && c < 0x7F; ++c) widths[c] = static_cast<std::uint16_t>(HPDF_Font_TextWidth(f, &c, 1).width);
      faces[font == PdfFont::HelveticaBold] = std::make_shared<const PdfFaceMetrics>(std::move(widths));
    }
    return PdfFonts::standard(faces[0], faces[1]);
  }();
  return fonts;
}

struct PdfWriter::State {
  std::string title;
  std::unique_ptr<pdf_writer_detail::PreparedDoc> prepared;
  HPDF_Image image = nullptr;

  ~State() {
    if (prepared && prepared->reusable && prepared->cut_back()) {
      pdf_writer_detail::prepared_doc_pool().give_back(std::move(prepared));
    }
  }

  // The document, made on first use when no font asked for a prepared one.
  pdf_writer_detail::PreparedDoc* doc() {
    if (!prepared) prepared = pdf_writer_detail::PreparedDoc::create(title);
    return prepared.get();
  }
  Error failure() const {
    if (!prepared) return fail(std::string(kPdfBuildFailedText) + ": out of memory");
    return fail(fmt::format("{}: libharu error 0x{:04X} ({})", kPdfBuildFailedText, prepared->error.code,
                            prepared->error.detail));
  }
};

PdfWriter::PdfWriter(std::unique_ptr<State> state) : state_(std::move(state)) {}
PdfWriter::~PdfWriter() = default;

Result<std::unique_ptr<PdfWriter>> PdfWriter::create(std::string_view title) {
  auto state = std::make_unique<State>();
  state->title = std::string(title);
  return std::unique_ptr<PdfWriter>(new PdfWriter(std::move(state)));
}

PdfFonts PdfWriter::add_fonts(std::string_view regular_ttf, std::string_view bold_ttf) {
  State& s = *state_;
  if (!s.prepared && pdf_writer_detail::is_built_in_pair(regular_ttf, bold_ttf)) {
    s.prepared = pdf_writer_detail::prepared_doc_pool().take();
    if (s.prepared) {
      HPDF_SetInfoAttr(s.prepared->doc, HPDF_INFO_TITLE, pdf_writer_detail::without_nul(s.title).c_str());
    }
    if (s.prepared && s.prepared->reusable) return built_in_pdf_fonts();
  }
  pdf_writer_detail::PreparedDoc* p = s.doc();
  if (!p || p->failed()) return standard_pdf_fonts();
  if (!p->sans) p->sans = p->load_font(regular_ttf, pdf_writer_detail::FontSlot::Sans);
  if (!p->sans) return standard_pdf_fonts();
  if (!p->sans_bold) p->sans_bold = p->load_font(bold_ttf, pdf_writer_detail::FontSlot::SansBold);
  using pdf_writer_detail::FontSlot;
  return PdfFonts::embedded(p->metrics_of(FontSlot::Sans), p->sans_bold ? p->metrics_of(FontSlot::SansBold) : nullptr);
}

std::optional<PdfImageSize> PdfWriter::add_image(std::string_view file_bytes) {
  State& s = *state_;
  pdf_writer_detail::PreparedDoc* p = s.doc();
  if (!p || p->failed()) return std::nullopt;
  HPDF_Image image = nullptr;
  if (starts_with(file_bytes, "\x89PNG\r\n\x1a\n")) {
    const auto png = pdf_writer_detail::decode_png(file_bytes);
    if (!png) return std::nullopt;
    auto raw = [&](const std::string& samples, HPDF_ColorSpace space) {
      return HPDF_LoadRawImageFromMem(p->doc, reinterpret_cast<const HPDF_BYTE*>(samples.data()), png->width,
                                      png->height, space, 8);
    };
    image = raw(png->colour, png->grey ? HPDF_CS_DEVICE_GRAY : HPDF_CS_DEVICE_RGB);
    if (image && !png->alpha.empty()) {
      HPDF_Image mask = raw(png->alpha, HPDF_CS_DEVICE_GRAY);
      if (!mask || HPDF_Image_AddSMask(image, mask) != HPDF_OK) image = nullptr;
    }
  } else if (starts_with(file_bytes, "\xFF\xD8\xFF")) {
    // libharu does not decode a JPEG: it reads the frame header and embeds the data as it is.
    image = HPDF_LoadJpegImageFromMem(p->doc, reinterpret_cast<const HPDF_BYTE*>(file_bytes.data()),
                                      static_cast<HPDF_UINT>(file_bytes.size()));
  }
  if (p->failed() || !image) {
    p->forget_error();
    return std::nullopt;
  }
  const HPDF_UINT width = HPDF_Image_GetWidth(image);
  const HPDF_UINT height = HPDF_Image_GetHeight(image);
  if (p->failed() || width == 0 || height == 0) {
    p->forget_error();
    return std::nullopt;
  }
  s.image = image;
  return PdfImageSize{width, height};
}

Result<std::string> PdfWriter::save(const PdfPages& pages) {
  State& s = *state_;
  pdf_writer_detail::PreparedDoc* p = s.doc();
  if (!p || p->failed()) return s.failure();
  HPDF_Box sheet{0.0f, 0.0f, kPageWidthPt, kPageHeightPt};
  for (const PdfPage& sheet_ops : pages) {
    HPDF_Page page = HPDF_AddPage(p->doc);
    if (!page || p->failed()) return s.failure();
    HPDF_Page_SetWidth(page, kPageWidthPt);
    HPDF_Page_SetHeight(page, kPageHeightPt);
    // libharu has no call for these two boxes; they are plain entries of the page dictionary.
    HPDF_Dict_Add(page, "CropBox", HPDF_Box_Array_New(page->mmgr, sheet));
    HPDF_Dict_Add(page, "TrimBox", HPDF_Box_Array_New(page->mmgr, sheet));
    for (const PdfOp& op : sheet_ops.ops) {
      if (const auto* text = std::get_if<PdfTextOp>(&op)) {
        HPDF_Font font = p->font_for(text->font);
        if (p->failed()) return s.failure();
        if (!font) return fail(std::string(kPdfBuildFailedText) + ": a text names a font the document lacks");
        HPDF_Page_BeginText(page);
        HPDF_Page_SetFontAndSize(page, font, text->size);
        HPDF_Page_MoveTextPos(page, text->x * kMmToPt, text->y * kMmToPt);
        HPDF_Page_ShowText(page, p->font_text(text->font, text->text).c_str());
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
      if (p->failed()) return s.failure();
    }
  }
  using pdf_writer_detail::FontSlot;
  for (const auto& [font, slot] : {std::pair{p->sans, FontSlot::Sans}, std::pair{p->sans_bold, FontSlot::SansBold}}) {
    if (font && !p->add_font_file(font, slot)) {
      // Half a font file may hang in the document: it is not drawn on again.
      p->reusable = false;
      return s.failure();
    }
  }
  // A new file's identifier: the same digest twice.
  std::string id = document_id(s.title, pages);
  auto id_part = [&] {
    return HPDF_Binary_New(p->doc->mmgr, reinterpret_cast<HPDF_BYTE*>(id.data()), static_cast<HPDF_UINT>(id.size()));
  };
  HPDF_Array ids = HPDF_Array_New(p->doc->mmgr);
  if (!ids || HPDF_Array_Add(ids, id_part()) != HPDF_OK || HPDF_Array_Add(ids, id_part()) != HPDF_OK ||
      HPDF_Dict_Add(p->doc->trailer, "ID", ids) != HPDF_OK) {
    return s.failure();
  }
  // The file is written straight into the answer: into libharu's own memory stream it would be
  // copied a byte at a time, and then copied out once more.
  FileBytes file{p->prewritten, {}};
  HPDF_Stream out = HPDF_CallbackWriter_New(p->doc->mmgr, append_file_bytes, &file);
  if (!out || p->failed()) return s.failure();
  HPDF_Stream own = p->doc->stream;
  p->doc->stream = out;
  const HPDF_STATUS saved = HPDF_SaveToStream(p->doc);
  p->doc->stream = own;
  HPDF_Stream_Free(out);
  // Each font's values go into the file once; a name left standing would spoil it.
  if (saved != HPDF_OK || file.failed || p->failed() || file.prewritten_put != p->prewritten.size()) {
    return s.failure();
  }
  return std::move(file.bytes);
}

}  // namespace tv
