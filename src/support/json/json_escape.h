// The bytes that a JSON string cannot hold as they are (control characters, '"' and '\'), and
// a quick search for the next of them: the writer escapes them, the reader stops at them.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tv::json {

inline constexpr std::array<bool, 256> kNeedsEscape = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[static_cast<std::size_t>(c)] = true;
  table['"'] = true;
  table['\\'] = true;
  return table;
}();

inline bool needs_escape(unsigned char c) { return kNeedsEscape[c]; }

// The bytes of eight that may need an escape, tested all at once: the texts of a data file
// are mostly plain, and a byte at a time is where reading and writing a long ledger spent most
// of their time. Each byte's high bit is set when it may; the lowest one set is always a byte
// that does (a borrow only ever marks bytes above one), so in the order of the text (the low
// byte first) it is the first of them.
inline std::uint64_t escape_marks(std::uint64_t w) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  const auto has_zero = [](std::uint64_t x) { return (x - kOnes) & ~x & kHigh; };
  const std::uint64_t below_space = (w - kOnes * 0x20) & ~w & kHigh;
  return below_space | has_zero(w ^ (kOnes * '"')) | has_zero(w ^ (kOnes * '\\'));
}

// Where the first byte from `i` on that needs an escape is, or the text's size.
// Inlined where it is used: it runs for every text of a file, most of them a few bytes long.
[[gnu::always_inline]] inline std::size_t next_escape(std::string_view text, std::size_t i) {
  if constexpr (std::endian::native == std::endian::little) {
    const std::size_t n = text.size();
    const std::size_t start = i;
    while (i + 8 <= n) {
      std::uint64_t w;
      std::memcpy(&w, text.data() + i, 8);
      if (const std::uint64_t marks = escape_marks(w); marks != 0) return i + std::countr_zero(marks) / 8;
      i += 8;
    }
    if (i == n) return n;
    // The last few bytes are tested at once too. In the word that ends with them, when the
    // bytes before them in it were just found to need no escape: a byte marks only bytes above
    // one that needs it, so the lowest mark is still the first such byte.
    if (i > start) {
      std::uint64_t w;
      std::memcpy(&w, text.data() + n - 8, 8);
      const std::uint64_t marks = escape_marks(w);
      return marks == 0 ? n : n - 8 + std::countr_zero(marks) / 8;
    }
    // A text of four to seven bytes: its first four and its last four, which may overlap.
    if (n - i >= 4) {
      std::uint32_t low;
      std::uint32_t high;
      std::memcpy(&low, text.data() + i, 4);
      std::memcpy(&high, text.data() + n - 4, 4);
      const std::uint64_t marks = escape_marks(low | std::uint64_t{high} << 32);
      if (marks == 0) return n;
      const int first = std::countr_zero(marks) / 8;
      return first < 4 ? i + first : n - 4 + (first - 4);
    }
  }
  while (i < text.size() && !needs_escape(static_cast<unsigned char>(text[i]))) ++i;
  return i;
}

}  // namespace tv::json
