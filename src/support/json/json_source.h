// Where typed JSON records are read from: one reading interface over two sources (JSON text with
// positions, and an already parsed value for command arguments), and the functions that make
// each of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "support/result.h"

namespace tv::json {

enum class Shape { Object, Array };

// The text of one value as it stands in a JSON text, and where some of its own elements end:
// offsets (into `text`) of commas between them, none at a deeper level. For reading a large
// container on several threads.
struct RawValue {
  std::string_view text;
  std::vector<std::size_t> commas;
};

// Where values are pulled from. Every call reads one value (or one structural step) in order;
// after a failure the source is not used again.
class Source {
 public:
  virtual ~Source() = default;

  // A string, put in place of what `out` holds; `out` is left as it was on a failure.
  virtual Status read_string(std::string& out) = 0;
  virtual Result<double> read_f64() = 0;
  virtual Result<bool> read_bool() = 0;
  // A whole number (no fraction, no exponent) within [min, max]; `type` names the Rust-style
  // integer type the message expects ("u8", "u32", "u64", "i64").
  virtual Result<std::int64_t> read_integer(std::int64_t min, std::int64_t max, std::string_view type) = 0;
  virtual Result<std::uint64_t> read_u64() = 0;
  // Consumes a null and answers true; answers false and leaves any other value in place.
  virtual Result<bool> take_null() = 0;
  // Skips one value whatever it holds (unknown keys), at any depth: it is only checked to be
  // JSON, never read, so no depth limit and no number range applies to it.
  virtual Status skip_value() = 0;

  // Begins an object or an array. `expected` is the message's expected part ("struct Client",
  // "a sequence", "a map", "an array of length 7"); a shape not allowed fails with it. Nesting
  // of 128 levels fails with "recursion limit exceeded" instead of exhausting the stack.
  virtual Result<Shape> begin(std::string_view expected, bool object_allowed, bool array_allowed) = 0;
  // Object: the next key, or nothing at the closing brace. The key's text is only good until
  // the source is used again.
  virtual Result<std::optional<std::string_view>> next_key() = 0;
  // Array: whether another element follows (false at the closing bracket).
  virtual Result<bool> has_element() = 0;
  // Array form of a record or a fixed-length array, after its last field: fails when a value
  // follows ("trailing characters" from text, "invalid length N, expected fewer elements in
  // array" from a parsed value), otherwise consumes the closing bracket.
  virtual Status end_fixed_array() = 0;
  // Whether a recognised key given twice is an error (JSON text) or the last one wins (a
  // parsed value, which holds each key once).
  virtual bool reports_duplicates() const = 0;
  // The failure for a recognised key given twice, right after the second one was read.
  virtual Error duplicate_field(std::string_view key) = 0;
  // Turns a message of the program's own into one with this source's position suffix.
  virtual Error error(std::string message) const = 0;
  // Whether skip_raw can be used: over JSON text only.
  virtual bool has_raw_text() const { return false; }
  // Skips the next value as skip_value does and answers its text with all the commas between
  // its elements (see RawValue).
  virtual Result<RawValue> skip_raw() { return fail("no raw text"); }
  // When the next value is an object or array laid out as the files are (two spaces a level,
  // one element a line), passes over it by that layout alone and answers its text with the
  // commas nearest to `cuts` - 1 evenly spread places; otherwise fails and reads nothing.
  // Nothing in the text is checked: only reading all of it without a fault shows the value and
  // the cuts to be sound.
  virtual Result<RawValue> take_raw_by_layout(std::size_t /*cuts*/) { return fail("no raw text"); }
};

// The source over JSON text; `finish` checks that only white space follows the value. A text
// already found to be UTF-8 (`checked_utf8`, as read_text_file answers it) is not checked again.
std::unique_ptr<Source> text_source(std::string_view text, bool checked_utf8 = false);
// The source over a stretch of a container's elements cut out of a larger text (at a RawValue's
// commas) that a text source has read: its first and last bytes, the bracket or comma on either
// side of the elements, read as the brackets `open` and `close` of a container of its own. The
// stretch is not checked to be UTF-8 again: that text source found all of it so.
std::unique_ptr<Source> stretch_source(std::string_view stretch, char open, char close);
Status finish_text(Source& src);
std::unique_ptr<Source> value_source(const nlohmann::ordered_json& value);

}  // namespace tv::json
