// A structural check of TrueType font bytes before they reach the PDF writer, whose own
// parser reads out of bounds on damaged input instead of failing.
#pragma once

#include <cstddef>
#include <string_view>

namespace tv {

// The largest font that is embedded: the largest fonts in use (CJK) are some tens of MB.
inline constexpr std::size_t kMaxFontBytes = std::size_t{64} << 20;

// True when the bytes are one TrueType font (not a collection) whose table directory lies in
// the data, which has the tables a PDF embedding reads, and whose every table matches its
// checksum.
bool is_sound_truetype(std::string_view bytes);

}  // namespace tv
