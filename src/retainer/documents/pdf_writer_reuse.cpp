// The reuse code of the PDF writer, built on libharu's internals (its documents' cross-reference
// table, font attributes, parsed cmaps and streams), kept in this one file for the next upgrade
// of libharu: prepared documents of the built-in fonts, cut back after each save and drawn on
// again; the compressed glyph subsets kept for a run; the faces' widths read from libharu's own
// metrics, and their /W arrays written once; the characters past U+FFFF, which libharu does not
// map; and the ToUnicode map libharu gets wrong. The bytes written are those libharu would write.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include <fmt/format.h>

#include "retainer/documents/embedded_font.h"
#include "retainer/documents/pdf_writer_private.h"
#include "retainer/documents/truetype_check.h"
#include "support/scalar_walk.h"

namespace tv::pdf_writer_detail {

namespace {

// The font's codes are the UTF-16 code units of the text (libharu's UTF-8 encoder under
// Identity-H), so the text of every code is that code itself, but for the surrogate codes that
// stand for the characters past U+FFFF (BeyondBmp): each of those is its character's pair.
// libharu writes a code-to-CID map there instead, which readers refuse as a ToUnicode map.
// Ranges stay within one high byte, and a block holds at most 100 entries, as the format asks.
std::string identity_to_unicode_cmap(const BeyondBmp& beyond_bmp) {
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
  for (std::size_t first = 0; first < beyond_bmp.size(); first += 100) {
    const std::size_t count = std::min<std::size_t>(100, beyond_bmp.size() - first);
    out += fmt::format("{} beginbfchar\n", count);
    for (std::size_t i = first; i < first + count; ++i) {
      const char32_t above = beyond_bmp[i].code - 0x10000;
      out += fmt::format("<{:04X}> <{:04X}{:04X}>\n", 0xD800 + i, 0xD800 + (above >> 10), 0xDC00 + (above & 0x3FF));
    }
    out += "endbfchar\n";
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

void record_error(HPDF_STATUS code, HPDF_STATUS detail, void* user_data) {
  auto* record = static_cast<ErrorRecord*>(user_data);
  if (record->code == HPDF_OK) {
    record->code = code;
    record->detail = detail;
  }
}

constexpr unsigned kFirstBeyondBmpCode = 0xD800;

// Gives libharu's parsed format 4 cmap of the font one segment for each run of the characters
// past U+FFFF whose glyphs follow each other, at the codes that stand for them, in code order as
// libharu's lookup wants (it takes the first segment that ends at or above a code). A segment
// that reads glyph indices from the font's own array finds its entry relative to the end of the
// segments, so the ones before those inserted are moved on by as many. False, with the cmap as
// it was, when it is no format 4 cmap or already maps any of those codes; the font then draws
// no character past U+FFFF.
bool map_beyond_bmp(HPDF_FontDef def, const BeyondBmp& beyond_bmp) {
  auto* attr = static_cast<HPDF_TTFontDefAttr>(def->attr);
  HPDF_TTF_CmapRange& cmap = attr->cmap;
  if (beyond_bmp.empty()) return true;
  if (cmap.format != 4 || beyond_bmp.size() > kMaxGlyphsBeyondBmp) return false;
  struct Segment {
    HPDF_UINT16 start, end;
    HPDF_INT16 delta;
  };
  std::vector<Segment> added;
  for (std::size_t i = 0; i < beyond_bmp.size(); ++i) {
    const auto code = static_cast<HPDF_UINT16>(kFirstBeyondBmpCode + i);
    const bool follows = i > 0 && beyond_bmp[i].code == beyond_bmp[i - 1].code + 1 &&
                         beyond_bmp[i].glyph == beyond_bmp[i - 1].glyph + 1;
    if (follows) {
      added.back().end = code;
    } else {
      added.push_back({code, code, static_cast<HPDF_INT16>(static_cast<HPDF_UINT16>(beyond_bmp[i].glyph - code))});
    }
  }
  const std::size_t count = cmap.seg_count_x2 / 2u;
  const HPDF_UINT16 last_code = added.back().end;
  std::size_t at = 0;  // the first segment that ends at or above the codes
  while (at < count && cmap.end_count[at] < kFirstBeyondBmpCode) ++at;
  if (at < count && cmap.start_count[at] <= last_code) return false;
  if ((count + added.size()) * 2 > 0xFFFF) return false;
  for (std::size_t i = 0; i < at; ++i) {
    if (cmap.id_range_offset[i] != 0 && cmap.id_range_offset[i] + added.size() * 2 > 0xFFFF) return false;
  }
  const std::size_t total = count + added.size();
  auto* end = static_cast<HPDF_UINT16*>(HPDF_GetMem(def->mmgr, sizeof(HPDF_UINT16) * total));
  auto* start = static_cast<HPDF_UINT16*>(HPDF_GetMem(def->mmgr, sizeof(HPDF_UINT16) * total));
  auto* delta = static_cast<HPDF_INT16*>(HPDF_GetMem(def->mmgr, sizeof(HPDF_INT16) * total));
  auto* range_offset = static_cast<HPDF_UINT16*>(HPDF_GetMem(def->mmgr, sizeof(HPDF_UINT16) * total));
  if (!end || !start || !delta || !range_offset) {
    for (void* p : {static_cast<void*>(end), static_cast<void*>(start), static_cast<void*>(delta),
                    static_cast<void*>(range_offset)}) {
      if (p) HPDF_FreeMem(def->mmgr, p);
    }
    return false;
  }
  for (std::size_t i = 0, from = 0; i < total; ++i) {
    if (i >= at && i < at + added.size()) {
      const Segment& segment = added[i - at];
      end[i] = segment.end;
      start[i] = segment.start;
      delta[i] = segment.delta;
      range_offset[i] = 0;
      continue;
    }
    end[i] = cmap.end_count[from];
    start[i] = cmap.start_count[from];
    delta[i] = cmap.id_delta[from];
    const HPDF_UINT16 offset = cmap.id_range_offset[from];
    range_offset[i] = static_cast<HPDF_UINT16>(offset != 0 && i < at ? offset + added.size() * 2 : offset);
    ++from;
  }
  HPDF_FreeMem(def->mmgr, cmap.end_count);
  HPDF_FreeMem(def->mmgr, cmap.start_count);
  HPDF_FreeMem(def->mmgr, cmap.id_delta);
  HPDF_FreeMem(def->mmgr, cmap.id_range_offset);
  cmap.end_count = end;
  cmap.start_count = start;
  cmap.id_delta = delta;
  cmap.id_range_offset = range_offset;
  cmap.seg_count_x2 = static_cast<HPDF_UINT16>(total * 2);
  return true;
}

// The text with each character past U+FFFF as the code that stands for it in the font, in the
// UTF-8 form libharu's encoder reads back to that code; "?" for one the font lacks.
std::string with_beyond_bmp_codes(std::string_view text, const BeyondBmp& beyond_bmp) {
  std::string out;
  out.reserve(text.size());
  for_each_scalar(text, [&](UChar32 c, std::string_view bytes) {
    if (c <= 0xFFFF) {
      out += bytes;
      return;
    }
    auto it = std::lower_bound(beyond_bmp.begin(), beyond_bmp.end(), static_cast<char32_t>(c),
                               [](const TrueTypeGlyph& g, char32_t code) { return g.code < code; });
    if (it == beyond_bmp.end() || it->code != static_cast<char32_t>(c)) {
      out.push_back('?');
      return;
    }
    const auto code = static_cast<unsigned>(kFirstBeyondBmpCode + (it - beyond_bmp.begin()));
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  });
  return out;
}

bool is_same_bytes(std::string_view bytes, std::string_view built_in) {
  return bytes.data() == built_in.data() && bytes.size() == built_in.size();
}

}  // namespace

bool is_built_in_pair(std::string_view regular, std::string_view bold) {
  return is_same_bytes(regular, dejavu_sans_font_bytes()) && is_same_bytes(bold, dejavu_sans_bold_font_bytes());
}

HPDF_FontDef font_def_of(HPDF_Font font) { return static_cast<HPDF_FontAttr>(font->attr)->fontdef; }

std::shared_ptr<const PdfFaceMetrics> truetype_metrics(const ParsedFont& font) {
  HPDF_FontDef def = font.def;
  auto* attr = static_cast<HPDF_TTFontDefAttr>(def->attr);
  std::vector<std::uint16_t> widths(0x10000, PdfFaceMetrics::kNoGlyph);
  auto width_of = [&](HPDF_UINT16 gid) { return static_cast<std::uint16_t>(HPDF_TTFontDef_GetGidWidth(def, gid)); };
  auto take = [&](unsigned code) {
    // The surrogate codes are no characters; those the font was given stand for the ones past U+FFFF.
    if (code >= 0xD800 && code <= 0xDFFF) return;
    const HPDF_UINT16 gid = HPDF_TTFontDef_GetGlyphid(def, static_cast<HPDF_UINT16>(code));
    if (gid != 0 && gid < attr->num_glyphs) widths[code] = width_of(gid);
  };
  if (attr->cmap.format == 0) {
    for (unsigned code = 0; code < 0x100; ++code) take(code);
  } else {
    for (unsigned i = 0; i < attr->cmap.seg_count_x2 / 2u; ++i) {
      for (unsigned code = attr->cmap.start_count[i]; code <= attr->cmap.end_count[i]; ++code) take(code);
    }
  }
  std::vector<PdfFaceMetrics::Wide> beyond_bmp;
  beyond_bmp.reserve(font.beyond_bmp.size());
  for (const TrueTypeGlyph& glyph : font.beyond_bmp) beyond_bmp.push_back({glyph.code, width_of(glyph.glyph)});
  return std::make_shared<const PdfFaceMetrics>(std::move(widths), std::move(beyond_bmp));
}

std::unique_ptr<PreparedDoc> PreparedDocPool::take() {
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

void PreparedDocPool::give_back(std::unique_ptr<PreparedDoc> doc) {
  std::lock_guard lock(mutex_);
  if (idle_.size() < kCapacity) idle_.push_back(std::move(doc));
}

PreparedDocPool& prepared_doc_pool() {
  static PreparedDocPool pool;
  return pool;
}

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

// A TrueType font read from memory, its characters past U+FFFF mapped; libharu keeps the stream
// to copy glyphs from when saving. Nothing, with the error forgotten, when the bytes do not parse.
ParsedFont PreparedDoc::parse_font(std::string_view ttf_bytes, bool embedding) {
  if (ttf_bytes.size() > kMaxFontBytes || !is_sound_truetype(ttf_bytes)) return {};
  HPDF_Stream data = HPDF_MemStream_New(doc->mmgr, static_cast<HPDF_UINT>(ttf_bytes.size()));
  if (!data || HPDF_Stream_Write(data, reinterpret_cast<const HPDF_BYTE*>(ttf_bytes.data()),
                                 static_cast<HPDF_UINT>(ttf_bytes.size())) != HPDF_OK) {
    if (data) HPDF_Stream_Free(data);
    forget_error();
    return {};
  }
  ParsedFont font{HPDF_TTFontDef_Load(doc->mmgr, data, embedding ? HPDF_TRUE : HPDF_FALSE), {}};
  HPDF_FontDef def = font.def;
  auto* attr = def ? static_cast<HPDF_TTFontDefAttr>(def->attr) : nullptr;
  // A format 4 cmap without ranges has no character at all.
  if (def && !failed() && !(attr->cmap.format != 0 && attr->cmap.seg_count_x2 == 0)) {
    font.beyond_bmp = truetype_glyphs_beyond_bmp(ttf_bytes, attr->num_glyphs);
    if (!map_beyond_bmp(def, font.beyond_bmp)) font.beyond_bmp.clear();
  }
  if (!def || failed() || (attr->cmap.format != 0 && attr->cmap.seg_count_x2 == 0)) {
    if (def) HPDF_FontDef_Free(def);
    forget_error();
    return {};
  }
  return font;
}

HPDF_Font PreparedDoc::load_font(std::string_view ttf_bytes, FontSlot slot) {
  ParsedFont parsed = parse_font(ttf_bytes, true);
  HPDF_FontDef def = parsed.def;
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
  const auto to_unicode_packed = deflated(doc->mmgr, identity_to_unicode_cmap(parsed.beyond_bmp));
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
  if (!prewrite_widths(font, slot) || failed()) {
    forget_error();
    return nullptr;
  }
  (slot == FontSlot::Sans ? sans_beyond_bmp : sans_bold_beyond_bmp) = std::move(parsed.beyond_bmp);
  return font;
}

std::shared_ptr<const PdfFaceMetrics> PreparedDoc::metrics_of(FontSlot slot) {
  HPDF_Font font = slot == FontSlot::Sans ? sans : sans_bold;
  return truetype_metrics({font_def_of(font), slot == FontSlot::Sans ? sans_beyond_bmp : sans_bold_beyond_bmp});
}

std::string PreparedDoc::font_text(PdfFont font, std::string_view text) const {
  if (font == PdfFont::Sans) return without_nul(with_beyond_bmp_codes(text, sans_beyond_bmp));
  if (font == PdfFont::SansBold) return without_nul(with_beyond_bmp_codes(text, sans_bold_beyond_bmp));
  return without_nul(text);
}

// The /W array of a font holds the width of every glyph, some 5,000 numbers that libharu would
// write one at a time in every file, for most of the time a document takes: they are written
// here once, and a name stands for them in the font.
bool PreparedDoc::prewrite_widths(HPDF_Font font, FontSlot slot) {
  HPDF_Dict cid_font = static_cast<HPDF_FontAttr>(font->attr)->descendant_font;
  auto* widths = cid_font ? HPDF_Dict_GetItem(cid_font, "W", HPDF_OCLASS_ARRAY) : nullptr;
  if (!widths) return false;
  HPDF_Stream raw = HPDF_MemStream_New(doc->mmgr, HPDF_STREAM_BUF_SIZ);
  if (!raw) return false;
  std::optional<std::string> bytes;
  if (HPDF_Obj_WriteValue(widths, raw, nullptr) == HPDF_OK) bytes = stream_bytes(raw);
  HPDF_Stream_Free(raw);
  const std::string name = fmt::format("TallyvaneWidthsOfFont{}", static_cast<char>(slot));
  if (!bytes || HPDF_Dict_AddName(cid_font, "W", name.c_str()) != HPDF_OK) return false;
  prewritten.push_back({"/" + name, std::move(*bytes)});
  return true;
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

}  // namespace tv::pdf_writer_detail
