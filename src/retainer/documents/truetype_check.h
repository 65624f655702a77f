// What the PDF writer reads of TrueType font bytes itself, before they reach libharu: a
// structural check, since libharu's parser reads out of bounds on damaged input instead of
// failing, and the characters past U+FFFF the font maps, which libharu does not read (it takes
// only the font's format 4 cmap, the Basic Multilingual Plane).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tv {

// The largest font that is embedded: the largest fonts in use (CJK) are some tens of MB.
inline constexpr std::size_t kMaxFontBytes = std::size_t{64} << 20;

// True when the bytes are one TrueType font (not a collection) whose table directory lies in
// the data, which has the tables a PDF embedding reads, and whose every table matches its
// checksum.
bool is_sound_truetype(std::string_view bytes);

// A character past U+FFFF and the glyph the font draws it with.
struct TrueTypeGlyph {
  char32_t code = 0;
  std::uint16_t glyph = 0;

  bool operator==(const TrueTypeGlyph&) const = default;
};

// The most characters past U+FFFF a document's font draws: its text stands for each with a code
// of its own in the 2,048 of the surrogates, which no character uses (DejaVu Sans maps some 550).
inline constexpr std::size_t kMaxGlyphsBeyondBmp = 0x800;

// The characters past U+FFFF (up to U+10FFFF) that the font's Unicode cmap of format 12 maps to
// a glyph other than 0 and below `glyph_count`, ascending, each once; the lowest
// kMaxGlyphsBeyondBmp of them should there be more. None when the bytes hold no such subtable
// or one that does not lie inside them.
std::vector<TrueTypeGlyph> truetype_glyphs_beyond_bmp(std::string_view bytes, unsigned glyph_count);

}  // namespace tv
