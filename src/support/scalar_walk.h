// Walking UTF-8 text one Unicode scalar value at a time, for the rules that replace or keep each
// character on its own (the export files' name stems, the PDF's safe text).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include <unicode/utf8.h>

namespace tv {

// Calls `f(code_point, bytes)` for each unit of `s` in order. An ill-formed sequence is one
// unit with a negative code point, so malformed bytes never merge with their neighbours.
template <class F>
void for_each_scalar(std::string_view s, F&& f) {
  std::size_t i = 0;
  while (i < s.size()) {
    UChar32 c;
    int32_t pos = 0;
    const int32_t length = static_cast<int32_t>(std::min<std::size_t>(s.size() - i, 4));
    U8_NEXT(reinterpret_cast<const uint8_t*>(s.data() + i), pos, length, c);
    f(c, s.substr(i, static_cast<std::size_t>(pos)));
    i += static_cast<std::size_t>(pos);
  }
}

}  // namespace tv
