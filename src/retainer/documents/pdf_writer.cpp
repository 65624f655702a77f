// libharu underneath the PDF invoice. libharu reports errors through a callback and then
// keeps them: after one failure every later call does nothing. So the callback only records,
// a failure we absorb (a font or image that does not load) is reset at once, and every other
// failure fails the save instead of giving a blank or partial file.
//
// The built-in fonts cost far more than the invoice: libharu looks up all 65,536 codes of each
// font's CID map and compresses that map and the glyph subset for every document. So documents
// with the built-in fonts are drawn on prepared ones (see PreparedDoc) kept for the process, the
// compressed subset of a set of glyphs is kept too, and the faces' widths are read once; the
// bytes written stay the same.
#include "retainer/documents/pdf_writer.h"

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include <fmt/format.h>
#include <hpdf.h>
#include <hpdf_conf.h>
#include <hpdf_doc.h>
#include <hpdf_encrypt.h>
#include <hpdf_font.h>
#include <hpdf_fontdef.h>
#include <hpdf_objects.h>
#include <hpdf_streams.h>
#include <png.h>

#include "retainer/documents/embedded_font.h"
#include "retainer/documents/truetype_check.h"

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
  // 16-bit samples without a gamma chunk are sRGB, as the image codec writes them, not linear
  // light (libpng's default), which would be brightened once more on the way to 8 bits.
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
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

// The font's codes are the UTF-16 code units of the text (libharu's UTF-8 encoder under
// Identity-H), so the text of every code is that code itself. libharu writes a code-to-CID
// map there instead, which readers refuse as a ToUnicode map. Ranges stay within one high
// byte, as the format asks; the surrogate codes stand for no character and are left out.
std::string identity_to_unicode_cmap() {
  std::vector<unsigned> highs;
  for (unsigned high = 0; high <= 0xFF; ++high) {
    if (high < 0xD8 || high > 0xDF) highs.push_back(high);
  }
  std::string out =
      "/CIDInit /ProcSet findresource begin\n"
      "12 dict begin\n"
      "begincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n"
      "/CMapType 2 def\n"
      "1 begincodespacerange\n"
      "<0000> <FFFF>\n"
      "endcodespacerange\n";
  // At most 100 entries between one begin and its end.
  for (std::size_t first = 0; first < highs.size(); first += 100) {
    const std::size_t count = std::min<std::size_t>(100, highs.size() - first);
    out += fmt::format("{} beginbfrange\n", count);
    for (std::size_t i = first; i < first + count; ++i) out += fmt::format("<{0:02X}00> <{0:02X}FF> <{0:02X}00>\n", highs[i]);
    out += "endbfrange\n";
  }
  out +=
      "endcmap\n"
      "CMapName currentdict /CMap defineresource pop\n"
      "end\n"
      "end\n";
  return out;
}

std::optional<std::string> stream_bytes(HPDF_Stream stream) {
  std::string out(HPDF_Stream_Size(stream), '\0');
  HPDF_UINT size = static_cast<HPDF_UINT>(out.size());
  if (HPDF_Stream_Seek(stream, 0, HPDF_SEEK_SET) != HPDF_OK) return std::nullopt;
  if (!out.empty() && HPDF_Stream_Read(stream, reinterpret_cast<HPDF_BYTE*>(out.data()), &size) != HPDF_OK) {
    return std::nullopt;
  }
  if (size != out.size()) return std::nullopt;
  return out;
}

// Compressed exactly as libharu compresses a stream when it writes one.
std::optional<std::string> deflated(HPDF_MMgr mmgr, std::string_view bytes) {
  HPDF_Stream raw = HPDF_MemStream_New(mmgr, HPDF_STREAM_BUF_SIZ);
  HPDF_Stream packed = HPDF_MemStream_New(mmgr, HPDF_STREAM_BUF_SIZ);
  std::optional<std::string> out;
  if (raw && packed &&
      HPDF_Stream_Write(raw, reinterpret_cast<const HPDF_BYTE*>(bytes.data()), static_cast<HPDF_UINT>(bytes.size())) ==
          HPDF_OK &&
      HPDF_Stream_WriteToStream(raw, packed, HPDF_STREAM_FILTER_FLATE_DECODE, nullptr) == HPDF_OK) {
    out = stream_bytes(packed);
  }
  if (raw) HPDF_Stream_Free(raw);
  if (packed) HPDF_Stream_Free(packed);
  return out;
}

// A stream whose bytes are already compressed is written without a filter of libharu's own,
// so this names the filter, where libharu would, as the dictionary's last entry.
HPDF_STATUS write_flate_filter_entry(HPDF_Dict, HPDF_Stream stream) {
  return HPDF_Stream_WriteStr(stream, "/Filter [ /FlateDecode ]\012");
}

bool set_deflated_content(HPDF_Dict stream_dict, std::string_view bytes) {
  HPDF_MemStream_FreeData(stream_dict->stream);
  if (HPDF_Stream_Write(stream_dict->stream, reinterpret_cast<const HPDF_BYTE*>(bytes.data()),
                        static_cast<HPDF_UINT>(bytes.size())) != HPDF_OK) {
    return false;
  }
  stream_dict->filter = HPDF_STREAM_FILTER_NONE;
  stream_dict->write_fn = write_flate_filter_entry;
  return true;
}

// The embedded glyph subset of one set of used glyphs: the font file libharu writes for it,
// compressed, and its length before compression.
struct FontFileBytes {
  std::string deflated;
  HPDF_UINT length1 = 0;
};

// Invoices share most of their glyphs (digits, the currency symbol, the fixed words), so a
// handful of subsets of each font serves a whole run. Shared by all prepared documents of the
// built-in fonts; a key is the font's slot followed by its used-glyph marks.
class SubsetCache {
 public:
  std::optional<FontFileBytes> find(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
  }
  void add(const std::string& key, FontFileBytes bytes) {
    std::lock_guard lock(mutex_);
    if (entries_.size() >= kCapacity) entries_.clear();
    entries_.emplace(key, std::move(bytes));
  }

 private:
  static constexpr std::size_t kCapacity = 64;
  std::mutex mutex_;
  std::map<std::string, FontFileBytes> entries_;
};

SubsetCache& subset_cache() {
  static SubsetCache cache;
  return cache;
}

bool is_same_bytes(std::string_view bytes, std::string_view built_in) {
  return bytes.data() == built_in.data() && bytes.size() == built_in.size();
}

bool is_built_in_pair(std::string_view regular, std::string_view bold) {
  return is_same_bytes(regular, dejavu_sans_font_bytes()) && is_same_bytes(bold, dejavu_sans_bold_font_bytes());
}

// The two embedded fonts of a document, each with the subset tag libharu would give it.
enum class FontSlot : char { Sans = 'A', SansBold = 'B' };

HPDF_FontDef font_def_of(HPDF_Font font) { return static_cast<HPDF_FontAttr>(font->attr)->fontdef; }

// The widths of a parsed TrueType font, read from libharu's own cmap and metrics as it writes
// them into the font's /W array; only the codes inside the cmap's ranges are looked up.
std::shared_ptr<const PdfFaceMetrics> truetype_metrics(HPDF_FontDef def) {
  auto* attr = static_cast<HPDF_TTFontDefAttr>(def->attr);
  std::vector<std::uint16_t> widths(0x10000, PdfFaceMetrics::kNoGlyph);
  auto take = [&](unsigned code) {
    const HPDF_UINT16 gid = HPDF_TTFontDef_GetGlyphid(def, static_cast<HPDF_UINT16>(code));
    if (gid != 0 && gid < attr->num_glyphs) {
      widths[code] = static_cast<std::uint16_t>(HPDF_TTFontDef_GetGidWidth(def, gid));
    }
  };
  if (attr->cmap.format == 0) {
    for (unsigned code = 0; code < 0x100; ++code) take(code);
  } else {
    for (unsigned i = 0; i < attr->cmap.seg_count_x2 / 2u; ++i) {
      for (unsigned code = attr->cmap.start_count[i]; code <= attr->cmap.end_count[i]; ++code) take(code);
    }
  }
  return std::make_shared<const PdfFaceMetrics>(std::move(widths));
}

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
  HPDF_UINT prepared_objects = 0;
  bool reusable = false;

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
  HPDF_FontDef parse_font(std::string_view ttf_bytes, bool embedding);
  HPDF_Font load_font(std::string_view ttf_bytes, FontSlot slot);
  HPDF_Font font_for(PdfFont font);
  bool add_font_file(HPDF_Font font, FontSlot slot);
  bool cut_back();
};

// Prepared documents of the built-in fonts not in use. Exports run on worker threads: each
// document is used by one writer at a time.
class PreparedDocPool {
 public:
  std::unique_ptr<PreparedDoc> take() {
    {
      std::lock_guard lock(mutex_);
      if (!idle_.empty()) {
        auto doc = std::move(idle_.back());
        idle_.pop_back();
        return doc;
      }
    }
    auto doc = PreparedDoc::create("");
    if (!doc) return nullptr;
    doc->sans = doc->load_font(dejavu_sans_font_bytes(), FontSlot::Sans);
    if (doc->sans) doc->sans_bold = doc->load_font(dejavu_sans_bold_font_bytes(), FontSlot::SansBold);
    if (doc->sans && doc->sans_bold) {
      doc->prepared_objects = doc->doc->xref->entries->count;
      doc->reusable = true;
    }
    return doc;
  }
  void give_back(std::unique_ptr<PreparedDoc> doc) {
    std::lock_guard lock(mutex_);
    if (idle_.size() < kCapacity) idle_.push_back(std::move(doc));
  }

 private:
  static constexpr std::size_t kCapacity = 4;
  std::mutex mutex_;
  std::vector<std::unique_ptr<PreparedDoc>> idle_;
};

PreparedDocPool& prepared_doc_pool() {
  static PreparedDocPool pool;
  return pool;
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

std::unique_ptr<PreparedDoc> PreparedDoc::create(std::string_view title) {
  auto p = std::make_unique<PreparedDoc>();
  p->doc = HPDF_New(record_error, &p->error);
  if (!p->doc) return nullptr;
  HPDF_SetCompressionMode(p->doc, HPDF_COMP_ALL);
  // The logo may carry an alpha mask or 16-bit samples, which need PDF 1.5.
  p->doc->pdf_version = HPDF_VER_15;
  HPDF_UseUTFEncodings(p->doc);
  HPDF_SetCurrentEncoder(p->doc, "UTF-8");
  HPDF_SetInfoAttr(p->doc, HPDF_INFO_TITLE, without_nul(title).c_str());
  return p;
}

// A TrueType font read from memory; libharu keeps the stream to copy glyphs from when saving.
// Nothing, with the error forgotten, when the bytes do not parse.
HPDF_FontDef PreparedDoc::parse_font(std::string_view ttf_bytes, bool embedding) {
  if (ttf_bytes.size() > kMaxFontBytes || !is_sound_truetype(ttf_bytes)) return nullptr;
  HPDF_Stream data = HPDF_MemStream_New(doc->mmgr, static_cast<HPDF_UINT>(ttf_bytes.size()));
  if (!data || HPDF_Stream_Write(data, reinterpret_cast<const HPDF_BYTE*>(ttf_bytes.data()),
                                 static_cast<HPDF_UINT>(ttf_bytes.size())) != HPDF_OK) {
    if (data) HPDF_Stream_Free(data);
    forget_error();
    return nullptr;
  }
  HPDF_FontDef def = HPDF_TTFontDef_Load(doc->mmgr, data, embedding ? HPDF_TRUE : HPDF_FALSE);
  auto* attr = def ? static_cast<HPDF_TTFontDefAttr>(def->attr) : nullptr;
  // A format 4 cmap without ranges has no character at all.
  if (!def || failed() || (attr->cmap.format != 0 && attr->cmap.seg_count_x2 == 0)) {
    if (def) HPDF_FontDef_Free(def);
    forget_error();
    return nullptr;
  }
  return def;
}

HPDF_Font PreparedDoc::load_font(std::string_view ttf_bytes, FontSlot slot) {
  HPDF_FontDef def = parse_font(ttf_bytes, true);
  if (!def) return nullptr;
  if (HPDF_Doc_RegisterFontDef(doc, def) != HPDF_OK) {
    forget_error();
    return nullptr;
  }
  // The subset's tag, as libharu tags the embedded fonts of a document in turn.
  char tag[] = {'H', 'P', 'D', 'F', 'A', static_cast<char>(slot), '\0'};
  std::memcpy(doc->ttfont_tag, tag, 6);
  HPDF_TTFontDef_SetTagName(def, tag);
  HPDF_Font font = failed() ? nullptr : HPDF_GetFont(doc, def->base_font, "UTF-8");
  if (failed() || !font) {
    forget_error();
    return nullptr;
  }
  auto* attr = static_cast<HPDF_FontAttr>(font->attr);
  HPDF_Dict to_unicode = attr->cmap_stream;
  HPDF_Dict cid_map = attr->map_stream;
  const auto cid_map_bytes = cid_map ? stream_bytes(cid_map->stream) : std::nullopt;
  const auto cid_map_packed = cid_map_bytes ? deflated(doc->mmgr, *cid_map_bytes) : std::nullopt;
  const auto to_unicode_packed = deflated(doc->mmgr, identity_to_unicode_cmap());
  // libharu hands the font's filter on to these streams when it writes them; they carry
  // their compressed bytes already.
  font->filter = HPDF_STREAM_FILTER_NONE;
  if (!to_unicode || !cid_map_packed || !to_unicode_packed || !set_deflated_content(cid_map, *cid_map_packed) ||
      !set_deflated_content(to_unicode, *to_unicode_packed) || failed()) {
    forget_error();
    return nullptr;
  }
  // What a ToUnicode stream needs is in its text; these entries belong to a CID map.
  for (const char* key : {"Type", "CMapName", "CIDSystemInfo", "WMode"}) HPDF_Dict_RemoveElement(to_unicode, key);
  return failed() ? nullptr : font;
}

HPDF_Font PreparedDoc::font_for(PdfFont font) {
  if (font == PdfFont::Sans) return sans;
  if (font == PdfFont::SansBold) return sans_bold;
  HPDF_Font& standard = font == PdfFont::HelveticaBold ? helvetica_bold : helvetica;
  if (!standard) {
    // Objects made now are dropped by cut_back while libharu's font list would keep them.
    reusable = false;
    // WinAnsiEncoding always: under libharu's default StandardEncoding an apostrophe would
    // come out as a curly quote.
    standard = HPDF_GetFont(doc, font == PdfFont::HelveticaBold ? "Helvetica-Bold" : "Helvetica", "WinAnsiEncoding");
  }
  return standard;
}

// The font descriptor with the glyph subset, made as libharu would make it while writing the
// font, but from the subset cache when this font's glyphs were embedded before.
bool PreparedDoc::add_font_file(HPDF_Font font, FontSlot slot) {
  auto* font_attr = static_cast<HPDF_FontAttr>(font->attr);
  HPDF_FontDef def = font_attr->fontdef;
  auto* def_attr = static_cast<HPDF_TTFontDefAttr>(def->attr);
  std::string key(1, static_cast<char>(slot));
  key.append(reinterpret_cast<const char*>(def_attr->glyph_tbl.flgs), def_attr->num_glyphs);
  std::optional<FontFileBytes> file = reusable ? subset_cache().find(key) : std::nullopt;
  if (!file) {
    HPDF_Stream raw = HPDF_MemStream_New(doc->mmgr, HPDF_STREAM_BUF_SIZ);
    if (!raw) return false;
    std::optional<std::string> bytes;
    if (HPDF_TTFontDef_SaveFontData(def, raw) == HPDF_OK) bytes = stream_bytes(raw);
    HPDF_Stream_Free(raw);
    if (bytes) bytes = deflated(doc->mmgr, *bytes);
    if (!bytes || failed()) return false;
    file = FontFileBytes{std::move(*bytes), def_attr->length1};
    if (reusable) subset_cache().add(key, *file);
  }
  HPDF_Dict descriptor = HPDF_Dict_New(doc->mmgr);
  HPDF_Dict font_data = descriptor ? HPDF_DictStream_New(doc->mmgr, doc->xref) : nullptr;
  if (!font_data || !set_deflated_content(font_data, file->deflated)) return false;
  HPDF_STATUS ret = HPDF_Dict_Add(descriptor, "FontFile2", font_data);
  ret += HPDF_Dict_AddNumber(font_data, "Length1", static_cast<HPDF_INT32>(file->length1));
  ret += HPDF_Dict_AddNumber(font_data, "Length2", 0);
  ret += HPDF_Dict_AddNumber(font_data, "Length3", 0);
  ret += HPDF_Xref_Add(doc->xref, descriptor);
  ret += HPDF_Dict_AddName(descriptor, "Type", "FontDescriptor");
  ret += HPDF_Dict_AddNumber(descriptor, "Ascent", def->ascent);
  ret += HPDF_Dict_AddNumber(descriptor, "Descent", def->descent);
  ret += HPDF_Dict_AddNumber(descriptor, "Flags", static_cast<HPDF_INT32>(def->flags));
  ret += HPDF_Dict_Add(descriptor, "FontBBox", HPDF_Box_Array_New(doc->mmgr, def->font_bbox));
  ret += HPDF_Dict_AddName(descriptor, "FontName", def_attr->base_font);
  ret += HPDF_Dict_AddNumber(descriptor, "ItalicAngle", def->italic_angle);
  ret += HPDF_Dict_AddNumber(descriptor, "StemV", def->stemv);
  ret += HPDF_Dict_AddNumber(descriptor, "XHeight", def->x_height);
  if (ret != HPDF_OK || failed()) return false;
  // libharu links a descriptor it finds here instead of making one.
  def->descriptor = descriptor;
  return true;
}

// Drops the pages, the logo and the font files of the last document: every object made after
// the preparation, and the references to them from the objects made before it.
bool PreparedDoc::cut_back() {
  if (!reusable || failed()) return false;
  HPDF_List entries = doc->xref->entries;
  while (entries->count > prepared_objects) {
    auto* entry = static_cast<HPDF_XrefEntry>(HPDF_List_RemoveByIndex(entries, entries->count - 1));
    if (!entry) return false;
    HPDF_Obj_ForceFree(doc->mmgr, entry->obj);
    HPDF_FreeMem(doc->mmgr, entry);
  }
  auto* kids = static_cast<HPDF_Array>(HPDF_Dict_GetItem(doc->root_pages, "Kids", HPDF_OCLASS_ARRAY));
  auto* count = static_cast<HPDF_Number>(HPDF_Dict_GetItem(doc->root_pages, "Count", HPDF_OCLASS_NUMBER));
  if (!kids || !count) return false;
  HPDF_Array_Clear(kids);
  HPDF_Number_SetValue(count, 0);
  HPDF_List_Clear(doc->page_list);
  doc->cur_pages = doc->root_pages;
  doc->cur_page = nullptr;
  doc->cur_page_num = 0;
  for (HPDF_Font font : {sans, sans_bold}) {
    auto* font_attr = static_cast<HPDF_FontAttr>(font->attr);
    HPDF_Dict_RemoveElement(font_attr->descendant_font, "FontDescriptor");
    // The used-glyph marks start again from glyph 0 alone; the descriptor was freed above.
    HPDF_FontDef_Cleanup(font_attr->fontdef);
    font_attr->fontdef->descriptor = nullptr;
  }
  return !failed();
}

const PdfFonts& built_in_pdf_fonts() {
  static const PdfFonts fonts = [] {
    auto scratch = PreparedDoc::create("");
    HPDF_FontDef sans = scratch ? scratch->parse_font(dejavu_sans_font_bytes(), false) : nullptr;
    if (!sans) return standard_pdf_fonts();
    HPDF_FontDef bold = scratch->parse_font(dejavu_sans_bold_font_bytes(), false);
    PdfFonts out = PdfFonts::embedded(truetype_metrics(sans), bold ? truetype_metrics(bold) : nullptr);
    HPDF_FontDef_Free(sans);
    if (bold) HPDF_FontDef_Free(bold);
    return out;
  }();
  return fonts;
}

const PdfFonts& standard_pdf_fonts() {
  static const PdfFonts fonts = [] {
    auto scratch = PreparedDoc::create("");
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
  std::unique_ptr<PreparedDoc> prepared;
  HPDF_Image image = nullptr;

  ~State() {
    if (prepared && prepared->reusable && prepared->cut_back()) prepared_doc_pool().give_back(std::move(prepared));
  }

  // The document, made on first use when no font asked for a prepared one.
  PreparedDoc* doc() {
    if (!prepared) prepared = PreparedDoc::create(title);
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
  if (!s.prepared && is_built_in_pair(regular_ttf, bold_ttf)) {
    s.prepared = prepared_doc_pool().take();
    if (s.prepared) HPDF_SetInfoAttr(s.prepared->doc, HPDF_INFO_TITLE, without_nul(s.title).c_str());
    if (s.prepared && s.prepared->reusable) return built_in_pdf_fonts();
  }
  PreparedDoc* p = s.doc();
  if (!p || p->failed()) return standard_pdf_fonts();
  if (!p->sans) p->sans = p->load_font(regular_ttf, FontSlot::Sans);
  if (!p->sans) return standard_pdf_fonts();
  if (!p->sans_bold) p->sans_bold = p->load_font(bold_ttf, FontSlot::SansBold);
  return PdfFonts::embedded(truetype_metrics(font_def_of(p->sans)),
                            p->sans_bold ? truetype_metrics(font_def_of(p->sans_bold)) : nullptr);
}

std::optional<PdfImageSize> PdfWriter::add_image(std::string_view file_bytes) {
  State& s = *state_;
  PreparedDoc* p = s.doc();
  if (!p || p->failed()) return std::nullopt;
  HPDF_Image image = nullptr;
  if (starts_with(file_bytes, "\x89PNG\r\n\x1a\n")) {
    const auto png = decode_png(file_bytes);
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
  PreparedDoc* p = s.doc();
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
      if (p->failed()) return s.failure();
    }
  }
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
  if (HPDF_SaveToStream(p->doc) != HPDF_OK || p->failed()) return s.failure();
  // A document drawn on again reads its new file from the start.
  if (HPDF_ResetStream(p->doc) != HPDF_OK || p->failed()) return s.failure();
  std::string bytes(HPDF_GetStreamSize(p->doc), '\0');
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    HPDF_UINT32 chunk = static_cast<HPDF_UINT32>(bytes.size() - filled);
    const HPDF_STATUS status =
        HPDF_ReadFromStream(p->doc, reinterpret_cast<HPDF_BYTE*>(bytes.data() + filled), &chunk);
    filled += chunk;
    if (status == HPDF_STREAM_EOF || chunk == 0) break;
    if (status != HPDF_OK) return s.failure();
  }
  // Reading to the end of the stream is reported as an error; it is none.
  if (p->error.code == HPDF_STREAM_EOF) p->forget_error();
  if (p->failed() || filled != bytes.size()) return s.failure();
  return bytes;
}

}  // namespace tv
