// The JSON reader's message catalogue, written once for both sources: syntax messages of the
// text reader and the type, value and length messages of the typed layer, in the serde wording
// that the program's files and commands have always shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tv::json::msg {

// Syntax of JSON text.
inline constexpr std::string_view kEofValue = "EOF while parsing a value";
inline constexpr std::string_view kEofObject = "EOF while parsing an object";
inline constexpr std::string_view kEofList = "EOF while parsing a list";
inline constexpr std::string_view kEofString = "EOF while parsing a string";
inline constexpr std::string_view kExpectedValue = "expected value";
inline constexpr std::string_view kExpectedIdent = "expected ident";
inline constexpr std::string_view kExpectedColon = "expected `:`";
inline constexpr std::string_view kExpectedObjectCommaOrEnd = "expected `,` or `}`";
inline constexpr std::string_view kExpectedListCommaOrEnd = "expected `,` or `]`";
inline constexpr std::string_view kKeyMustBeString = "key must be a string";
inline constexpr std::string_view kTrailingCharacters = "trailing characters";
inline constexpr std::string_view kTrailingComma = "trailing comma";
inline constexpr std::string_view kInvalidEscape = "invalid escape";
inline constexpr std::string_view kControlCharacter =
    "control character (\\u0000-\\u001F) found while parsing a string";
inline constexpr std::string_view kLoneSurrogate = "lone leading surrogate in hex escape";
inline constexpr std::string_view kUnexpectedEndOfHexEscape = "unexpected end of hex escape";
inline constexpr std::string_view kNumberOutOfRange = "number out of range";
inline constexpr std::string_view kInvalidNumber = "invalid number";
inline constexpr std::string_view kRecursionLimit = "recursion limit exceeded";
inline constexpr std::string_view kInvalidUtf8 = "stream did not contain valid UTF-8";

// The expected part of the messages for an array form with a value too many (parsed value).
inline constexpr std::string_view kFewerElements = "fewer elements in array";

// Nesting deeper than this fails with kRecursionLimit instead of exhausting the stack.
inline constexpr std::size_t kMaxDepth = 128;

// What was found, as the type and value messages word it.
inline constexpr std::string_view kFoundNull = "null";
inline constexpr std::string_view kFoundSequence = "sequence";
inline constexpr std::string_view kFoundMap = "map";
std::string found_bool(bool v);                 // boolean `true`
std::string found_unsigned(std::uint64_t v);    // integer `3`
std::string found_signed(std::int64_t v);       // integer `-1`
std::string found_float(double v);              // floating point `1.5`
std::string found_string(std::string_view s);   // string "x" (quoted and escaped for display)

// "invalid type: <found>, expected <expected>"
std::string invalid_type(std::string_view found, std::string_view expected);
// "invalid value: <found>, expected <expected>"
std::string invalid_value(std::string_view found, std::string_view expected);
// "invalid length N, expected <expected>"
std::string invalid_length(std::size_t n, std::string_view expected);
// "duplicate field `key`"
std::string duplicate_field(std::string_view key);
// "<message> at line L column C"
std::string at_position(std::string_view message, std::size_t line, std::size_t column);

}  // namespace tv::json::msg
