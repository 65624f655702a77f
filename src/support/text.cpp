// Trimming, scalar counting, case mapping and the UTF-8 check and repair of text. Decoding uses
// ICU's UTF-8 macros, which treat every ill-formed sequence as one unit, so malformed text is
// counted and cut without ever splitting a well-formed character or reading past the end.
#include "support/text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/utf8.h>

namespace tv {

namespace {

// The next unit at `i`: a scalar value, or a negative value for an ill-formed sequence. The
// macro sees at most the four bytes a sequence can take, so its 32-bit offsets never overflow
// on a large file.
UChar32 next_unit(std::string_view s, std::size_t& i) {
  UChar32 c;
  int32_t pos = 0;
  int32_t length = static_cast<int32_t>(std::min<std::size_t>(s.size() - i, 4));
  U8_NEXT(reinterpret_cast<const uint8_t*>(s.data() + i), pos, length, c);
  i += static_cast<std::size_t>(pos);
  return c;
}

// Where the leading white space ends.
std::size_t leading_end(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t next = i;
    UChar32 c = next_unit(s, next);
    if (c < 0 || !is_white_space(static_cast<char32_t>(c))) break;
    i = next;
  }
  return i;
}

// Where the trailing white space starts; decoded forwards so that ill-formed bytes group into
// units exactly as they do everywhere else.
std::size_t trailing_start(std::string_view s) {
  std::size_t i = 0;
  std::size_t keep_end = 0;  // end of the last unit that is not white space
  while (i < s.size()) {
    UChar32 c = next_unit(s, i);
    if (c < 0 || !is_white_space(static_cast<char32_t>(c))) keep_end = i;
  }
  return keep_end;
}

enum class Case { upper, lower };

std::string map_case(std::string_view s, Case which) {
  if (s.empty()) return {};
  // Options 0 with the root locale "": the full default mappings, no language rules
  // (no Turkish dotless i, no Lithuanian dot). Ill-formed input bytes are copied through.
  std::string out;
  out.reserve(s.size());
  icu::StringByteSink<std::string> sink(&out);
  UErrorCode status = U_ZERO_ERROR;
  icu::StringPiece piece(s.data(), static_cast<int32_t>(s.size()));
  if (which == Case::upper) {
    icu::CaseMap::utf8ToUpper("", 0, piece, sink, nullptr, status);
  } else {
    icu::CaseMap::utf8ToLower("", 0, piece, sink, nullptr, status);
  }
  if (U_FAILURE(status)) return std::string(s);
  return out;
}

}  // namespace

bool is_white_space(char32_t c) {
  switch (c) {
    case 0x0009: case 0x000A: case 0x000B: case 0x000C: case 0x000D:
    case 0x0020:
    case 0x0085:
    case 0x00A0:
    case 0x1680:
    case 0x2000: case 0x2001: case 0x2002: case 0x2003: case 0x2004: case 0x2005:
    case 0x2006: case 0x2007: case 0x2008: case 0x2009: case 0x200A:
    case 0x2028: case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return false;
  }
}

std::string trim(std::string_view s) {
  std::size_t start = leading_end(s);
  s.remove_prefix(start);
  return std::string(s.substr(0, trailing_start(s)));
}

std::string trim_start(std::string_view s) { return std::string(s.substr(leading_end(s))); }

std::string trim_end(std::string_view s) { return std::string(s.substr(0, trailing_start(s))); }

bool is_blank(std::string_view s) { return leading_end(s) == s.size(); }

std::size_t char_count(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) next_unit(s, i);
  return n;
}

std::string take_chars(std::string_view s, std::size_t n) {
  std::size_t i = 0;
  for (std::size_t taken = 0; taken < n && i < s.size(); ++taken) next_unit(s, i);
  return std::string(s.substr(0, i));
}

std::string to_upper(std::string_view s) { return map_case(s, Case::upper); }

std::string to_lower(std::string_view s) { return map_case(s, Case::lower); }

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

bool is_valid_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    // ASCII, most of any file, 32 and then eight bytes at a time: a whole ledger is checked on
    // every load.
    while (i + 32 <= s.size()) {
      std::uint64_t w[4];
      std::memcpy(w, s.data() + i, sizeof w);
      if (((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ULL) != 0) break;
      i += 32;
    }
    while (i + 8 <= s.size()) {
      std::uint64_t w;
      std::memcpy(&w, s.data() + i, 8);
      if ((w & 0x8080808080808080ULL) != 0) break;
      i += 8;
    }
    if (i >= s.size()) break;
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
    } else if (next_unit(s, i) < 0) {
      return false;
    }
  }
  return true;
}

// The JSON writer copies text bytes as they are, and a path or an error text from the file
// system may carry any bytes: answers are repaired byte by byte, one U+FFFD for each byte that
// starts no well-formed sequence.
std::string to_valid_utf8(std::string_view s) {
  // Nearly every answer is valid already, and the check passes over ASCII many bytes at a time.
  if (is_valid_utf8(s)) return std::string(s);
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t start = i;
    if (next_unit(s, i) < 0) {
      out += "\xEF\xBF\xBD";
      i = start + 1;
    } else {
      out.append(s.substr(start, i - start));
    }
  }
  return out;
}

}  // namespace tv
