// The table directory and checksums of a TrueType file, and its format 12 cmap, read as the
// OpenType font format lays them out (big-endian; each table summed as 32-bit words, the last
// one zero-padded; the "head" table summed with its checkSumAdjustment taken as zero).
#include "retainer/documents/truetype_check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tv {

namespace {

std::uint32_t u32(std::string_view b, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])); };
  return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

std::uint32_t u16(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1]));
}

std::uint32_t table_sum(std::string_view b, std::size_t offset, std::size_t length, bool is_head) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < length; i += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      word <<= 8;
      if (i + k < length) word |= static_cast<unsigned char>(b[offset + i + k]);
    }
    if (is_head && i == 8) word = 0;  // checkSumAdjustment
    sum += word;
  }
  return sum;
}

// The bytes of the table with this tag, when it lies inside the file.
std::optional<std::string_view> table_of(std::string_view b, std::string_view wanted) {
  if (b.size() < 12) return std::nullopt;
  const std::size_t tables = u16(b, 4);
  for (std::size_t t = 0; t < tables && 12 + t * 16 + 16 <= b.size(); ++t) {
    const std::size_t record = 12 + t * 16;
    if (b.substr(record, 4) != wanted) continue;
    const std::size_t offset = u32(b, record + 8);
    const std::size_t length = u32(b, record + 12);
    if (offset > b.size() || length > b.size() - offset) return std::nullopt;
    return b.substr(offset, length);
  }
  return std::nullopt;
}

// The format 12 subtable of the cmap for the whole of Unicode (Windows, then Unicode platform),
// cut to the bytes it says it has, when it lies inside the table.
std::optional<std::string_view> full_unicode_subtable(std::string_view cmap) {
  if (cmap.size() < 4) return std::nullopt;
  const std::size_t records = u16(cmap, 2);
  std::optional<std::string_view> found;
  int found_rank = 0;
  for (std::size_t r = 0; r < records && 4 + r * 8 + 8 <= cmap.size(); ++r) {
    const std::size_t record = 4 + r * 8;
    const std::uint32_t platform = u16(cmap, record);
    const std::uint32_t encoding = u16(cmap, record + 2);
    const std::size_t offset = u32(cmap, record + 4);
    const int rank = platform == 3 && encoding == 10 ? 2 : platform == 0 && (encoding == 4 || encoding == 6) ? 1 : 0;
    if (rank <= found_rank || offset > cmap.size() || cmap.size() - offset < 16) continue;
    const std::string_view sub = cmap.substr(offset);
    const std::size_t length = u32(sub, 4);
    if (u16(sub, 0) != 12 || length < 16 || length > sub.size()) continue;
    found = sub.substr(0, length);
    found_rank = rank;
  }
  return found;
}

constexpr std::array<std::string_view, 9> kRequiredTables = {"cmap", "glyf", "head", "hhea", "hmtx",
                                                             "loca", "maxp", "name", "post"};

}  // namespace

bool is_sound_truetype(std::string_view b) {
  if (b.size() < 12) return false;
  const std::uint32_t version = u32(b, 0);
  if (version != 0x00010000u && version != 0x74727565u /* 'true' */) return false;
  const std::size_t tables = u16(b, 4);
  if (tables == 0 || 12 + tables * 16 > b.size()) return false;
  std::size_t found = 0;
  for (std::size_t t = 0; t < tables; ++t) {
    const std::size_t record = 12 + t * 16;
    const std::string_view tag = b.substr(record, 4);
    const std::uint32_t checksum = u32(b, record + 4);
    const std::size_t offset = u32(b, record + 8);
    const std::size_t length = u32(b, record + 12);
    if (offset > b.size() || length > b.size() - offset) return false;
    const bool is_head = tag == "head";
    if (is_head && length < 12) return false;
    if (table_sum(b, offset, length, is_head) != checksum) return false;
    for (std::string_view required : kRequiredTables) {
      if (tag == required) ++found;
    }
  }
  return found == kRequiredTables.size();
}

std::vector<TrueTypeGlyph> truetype_glyphs_beyond_bmp(std::string_view bytes, unsigned glyph_count) {
  std::vector<TrueTypeGlyph> out;
  const auto cmap = table_of(bytes, "cmap");
  const auto sub = cmap ? full_unicode_subtable(*cmap) : std::nullopt;
  if (!sub) return out;
  // Each group maps a run of characters to a run of glyphs. Walked from the lowest character
  // up, a character two groups claim keeps its first, and the walk ends at the limit, however
  // many characters the groups name.
  struct Run {
    std::uint64_t first, last, glyph;
  };
  std::vector<Run> runs;
  const std::size_t groups = std::min<std::size_t>(u32(*sub, 12), (sub->size() - 16) / 12);
  for (std::size_t g = 0; g < groups; ++g) {
    const std::size_t at = 16 + g * 12;
    const std::uint64_t first = u32(*sub, at), last = u32(*sub, at + 4), glyph = u32(*sub, at + 8);
    if (first > last || last < 0x10000 || first > 0x10FFFF) continue;
    runs.push_back({first, std::min<std::uint64_t>(last, 0x10FFFF), glyph});
  }
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.first < b.first; });
  std::uint64_t next = 0x10000;  // the lowest character not yet taken
  for (const Run& run : runs) {
    for (std::uint64_t code = std::max(run.first, next); code <= run.last; ++code) {
      const std::uint64_t glyph = run.glyph + (code - run.first);
      if (glyph >= glyph_count) break;
      if (glyph != 0) out.push_back({static_cast<char32_t>(code), static_cast<std::uint16_t>(glyph)});
      if (out.size() == kMaxGlyphsBeyondBmp) return out;
    }
    next = std::max(next, run.last + 1);
  }
  return out;
}

}  // namespace tv
