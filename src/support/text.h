// Text rules shared by every record: trimming by the Unicode White_Space property, counting
// and cutting by scalar values, full Unicode case mapping independent of the locale, the ASCII
// lower case of the program's own names, and UTF-8 checked and repaired.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tv {

// '0' to '9' only, whatever the locale says a digit is.
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Exactly the 25 code points of the White_Space property (not U+200B, U+180E or U+FEFF).
bool is_white_space(char32_t c);

std::string trim(std::string_view s);
std::string trim_start(std::string_view s);
std::string trim_end(std::string_view s);
bool is_blank(std::string_view s);

// Number of Unicode scalar values.
std::size_t char_count(std::string_view s);
// The first `n` scalar values.
std::string take_chars(std::string_view s, std::size_t n);

// Full case mappings of the ICU root locale ("ß" -> "SS").
std::string to_upper(std::string_view s);
std::string to_lower(std::string_view s);

// 'A' to 'Z' as 'a' to 'z', every other byte as it is: for names the program matches itself
// (file extensions, address schemes, the older settings file's words), whatever the locale.
constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string ascii_lower(std::string_view s);

// Whether the text is valid UTF-8.
bool is_valid_utf8(std::string_view s);
// Replaces every byte that is not part of a well-formed UTF-8 sequence with U+FFFD.
std::string to_valid_utf8(std::string_view s);

}  // namespace tv
