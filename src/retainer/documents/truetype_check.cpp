// The table directory and checksums of a TrueType file, read as the OpenType font format
// lays them out (big-endian; each table summed as 32-bit words, the last one zero-padded; the
// "head" table summed with its checkSumAdjustment taken as zero).
#include "retainer/documents/truetype_check.h"

#include <array>
#include <cstdint>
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

}  // namespace tv
