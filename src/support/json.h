// Typed JSON records: one reading layer over two sources (JSON text with positions, and an
// already parsed value for command arguments) and one writer with the two layouts of the
// program's files and answers. Messages follow the serde wording the program's files and
// commands have always used ("invalid type: null, expected a string at line 3 column 12").
//
// A record type T provides, next to its definition (found by argument-dependent lookup):
//   tv::Status read_json(tv::json::Source&, T&);        // usually json::read_record(src, out, fields)
//   void write_json(tv::json::Writer&, const T&);       // usually json::write_record(w, in, fields)
// and then reads and writes with parse_text / parse_value / to_compact / to_pretty.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/files.h"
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

// Text built by many short appends, as a writer builds a file: the string is kept longer than
// what is written, so that each append is a plain copy without a check of its own.
class TextBuffer {
 public:
  void put(std::string_view s) {
    std::memcpy(room(s.size()), s.data(), s.size());
    used_ += s.size();
  }
  void put(char c) {
    *room(1) = c;
    ++used_;
  }
  std::string_view view() const { return {text_.data(), used_}; }
  std::size_t size() const { return used_; }
  bool empty() const { return used_ == 0; }
  // Forgets the text written, keeping the room for the next.
  void clear() { used_ = 0; }
  std::string take();

 private:
  char* room(std::size_t n) {
    if (text_.size() - used_ < n) grow(n);
    return text_.data() + used_;
  }
  void grow(std::size_t n);

  std::string text_;
  std::size_t used_ = 0;
};

// Builds JSON text in either layout. Numbers are written by format_json_number (numbers.h).
class Writer {
 public:
  explicit Writer(bool pretty) : pretty_(pretty) {}
  // A writer that hands its text to `sink` in pieces of about `piece_size` bytes as it goes,
  // instead of holding all of it; flush() hands over the rest.
  Writer(bool pretty, ByteSink sink, std::size_t piece_size = 64 * 1024)
      : pretty_(pretty), sink_(std::move(sink)), piece_size_(piece_size) {}

  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  void key(std::string_view k);
  void string(std::string_view s);
  void number(double v);            // non-finite as null; callers keep stored numbers finite
  void integer(std::int64_t v);
  void unsigned_integer(std::uint64_t v);
  void boolean(bool v);
  void null();
  // Inserts an already written compact JSON value as it is.
  void raw(std::string_view json);

  std::string take() { return out_.take(); }
  // Elements of one container may be made apart (on other threads) and put in in order: a
  // writer laid out as this one at its innermost open container, which already holds an
  // element when `after_element`, takes them; splice puts its taken text in.
  Writer part_inside(bool after_element) const;
  void splice(std::string_view elements);
  // Hands what is left to the sink; answers the first failure of the sink, after which nothing
  // more was handed to it.
  Status flush();

 private:
  void before_value();
  void hand_over();
  struct Level {
    bool object;
    bool empty = true;
  };
  bool pretty_;
  bool after_key_ = false;
  std::vector<Level> stack_;
  TextBuffer out_;
  ByteSink sink_;
  std::size_t piece_size_ = 0;
  Status sink_status_;
};

// ---- values of the built-in kinds ----------------------------------------------------------

Status read_json(Source& src, std::string& out);
Status read_json(Source& src, double& out);
Status read_json(Source& src, bool& out);
Status read_json(Source& src, std::uint8_t& out);
Status read_json(Source& src, std::uint32_t& out);
Status read_json(Source& src, std::uint64_t& out);
Status read_json(Source& src, std::int64_t& out);

void write_json(Writer& w, const std::string& v);
void write_json(Writer& w, double v);
void write_json(Writer& w, bool v);
void write_json(Writer& w, std::uint8_t v);
void write_json(Writer& w, std::uint32_t v);
void write_json(Writer& w, std::uint64_t v);
void write_json(Writer& w, std::int64_t v);

template <class T>
Status read_json(Source& src, std::optional<T>& out) {
  auto null = src.take_null();
  if (!null) return null.take_error();
  if (*null) {
    out.reset();
    return {};
  }
  T value{};
  if (auto st = read_json(src, value); !st) return st;
  out = std::move(value);
  return {};
}

template <class T>
void write_json(Writer& w, const std::optional<T>& v) {
  if (v) {
    write_json(w, *v);
  } else {
    w.null();
  }
}

template <class T>
Status read_json(Source& src, std::vector<T>& out) {
  auto shape = src.begin("a sequence", false, true);
  if (!shape) return shape.take_error();
  out.clear();
  for (;;) {
    auto more = src.has_element();
    if (!more) return more.take_error();
    if (!*more) return {};
    // Read in its place: a record's texts are not moved once more.
    if (auto st = read_json(src, out.emplace_back()); !st) return st;
  }
}

template <class T>
void write_json(Writer& w, const std::vector<T>& v) {
  w.begin_array();
  for (const auto& e : v) write_json(w, e);
  w.end_array();
}

// The expectation of a fixed-length array, as the messages word it.
std::string array_of_length(std::size_t n);
// "invalid length N, expected <expected>" with this source's position.
Error invalid_length(const Source& src, std::size_t found, std::string_view expected);

template <class T, std::size_t N>
Status read_json(Source& src, std::array<T, N>& out) {
  static const std::string expected = array_of_length(N);
  auto shape = src.begin(expected, false, true);
  if (!shape) return shape.take_error();
  for (std::size_t i = 0; i < N; ++i) {
    auto more = src.has_element();
    if (!more) return more.take_error();
    if (!*more) return invalid_length(src, i, expected);
    if (auto st = read_json(src, out[i]); !st) return st;
  }
  return src.end_fixed_array();
}

template <class T, std::size_t N>
void write_json(Writer& w, const std::array<T, N>& v) {
  w.begin_array();
  for (const auto& e : v) write_json(w, e);
  w.end_array();
}

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

// Maps keyed by text, ordered by key bytes; a key given twice keeps the later value.
template <class T>
Status read_json(Source& src, std::map<std::string, T>& out) {
  auto shape = src.begin("a map", true, false);
  if (!shape) return shape.take_error();
  out.clear();
  std::size_t last_size = 0;
  for (;;) {
    auto key = src.next_key();
    if (!key) return key.take_error();
    if (!*key) return {};
    std::string name(**key);
    T value{};
    // The lists of one map are mostly alike in length (the rows of each week): room for as many
    // as the last one held spares growing them step by step.
    if constexpr (IsVector<T>::value) value.reserve(last_size);
    if (auto st = read_json(src, value); !st) return st;
    if constexpr (IsVector<T>::value) last_size = value.size();
    out.insert_or_assign(std::move(name), std::move(value));
  }
}

template <class T>
void write_json(Writer& w, const std::map<std::string, T>& v) {
  w.begin_object();
  for (const auto& [k, e] : v) {
    w.key(k);
    write_json(w, e);
  }
  w.end_object();
}

// ---- records -------------------------------------------------------------------------------

// One field of a record: its key and how it is read and written. Built from a member pointer,
// or from two functions where a field needs its own handling.
template <class T>
struct Field {
  std::string_view key;
  std::function<Status(Source&, T&)> read;
  std::function<void(Writer&, const T&)> write;

  template <class M>
  Field(std::string_view k, M T::*member)
      : key(k),
        read([member](Source& src, T& rec) { return read_json(src, rec.*member); }),
        write([member](Writer& w, const T& rec) { write_json(w, rec.*member); }) {}

  Field(std::string_view k, std::function<Status(Source&, T&)> r, std::function<void(Writer&, const T&)> wr)
      : key(k), read(std::move(r)), write(std::move(wr)) {}
};

template <class T>
using Fields = std::vector<Field<T>>;

// Reads a record by the common rules: an object (exact keys, unknown keys skipped, a key
// given twice refused when the source can see it, missing keys keep the value `out` already
// holds) or an array of the field values in order (short arrays leave the rest, a surplus
// value fails). `name` is the record's name in messages ("Client" gives "struct Client").
// "struct <name>", made without asking the heap for it: it is needed for every record read and
// used only when one fails.
class RecordExpectation {
 public:
  explicit RecordExpectation(std::string_view name) {
    constexpr std::string_view kStruct = "struct ";
    if (kStruct.size() + name.size() > sizeof small_) {
      large_ = std::string(kStruct) + std::string(name);
      text_ = large_;
      return;
    }
    std::memcpy(small_, kStruct.data(), kStruct.size());
    std::memcpy(small_ + kStruct.size(), name.data(), name.size());
    text_ = std::string_view(small_, kStruct.size() + name.size());
  }
  RecordExpectation(const RecordExpectation&) = delete;
  RecordExpectation& operator=(const RecordExpectation&) = delete;
  std::string_view text() const { return text_; }

 private:
  char small_[64];
  std::string large_;
  std::string_view text_;
};

// Which fields of a record were given, without asking the heap when there are at most 64.
class SeenFields {
 public:
  explicit SeenFields(std::size_t count) {
    if (count > 64) large_.resize(count);
  }
  bool test(std::size_t i) const { return large_.empty() ? (small_ >> i) & 1 : large_[i]; }
  void set(std::size_t i) {
    if (large_.empty()) {
      small_ |= std::uint64_t{1} << i;
    } else {
      large_[i] = true;
    }
  }

 private:
  std::uint64_t small_ = 0;
  std::vector<bool> large_;
};

template <class T>
Status read_record(Source& src, T& out, std::string_view name, const Fields<T>& fields) {
  const RecordExpectation expectation(name);
  const std::string_view expected = expectation.text();
  auto shape = src.begin(expected, true, true);
  if (!shape) return shape.take_error();
  if (*shape == Shape::Array) {
    for (const auto& f : fields) {
      auto more = src.has_element();
      if (!more) return more.take_error();
      if (!*more) return {};
      if (auto st = f.read(src, out); !st) return st;
    }
    return src.end_fixed_array();
  }
  SeenFields seen(fields.size());
  std::size_t expected_next = 0;  // keys mostly come in the table's order, as they are written
  for (;;) {
    auto key = src.next_key();
    if (!key) return key.take_error();
    if (!*key) return {};
    std::size_t i = expected_next;
    if (i >= fields.size() || fields[i].key != **key) {
      i = 0;
      while (i < fields.size() && fields[i].key != **key) ++i;
    }
    if (i == fields.size()) {
      if (auto st = src.skip_value(); !st) return st;
      continue;
    }
    expected_next = i + 1;
    if (seen.test(i) && src.reports_duplicates()) {
      return src.duplicate_field(fields[i].key);
    }
    seen.set(i);
    if (auto st = fields[i].read(src, out); !st) return st;
  }
}

template <class T>
void write_record(Writer& w, const T& in, const Fields<T>& fields) {
  w.begin_object();
  for (const auto& f : fields) {
    w.key(f.key);
    f.write(w, in);
  }
  w.end_object();
}

// ---- entry points --------------------------------------------------------------------------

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

// Reads a whole JSON text (the data file, a backup, the settings file) as a T.
template <class T>
Result<T> parse_text(std::string_view text, T initial = T{}) {
  auto src = text_source(text);
  if (auto st = read_json(*src, initial); !st) return st.take_error();
  if (auto st = finish_text(*src); !st) return st.take_error();
  return initial;
}

// Parses JSON text into a value (the argument object of a command call) by the reader's rules
// and messages: positions, the depth limit, no number beyond range, whole numbers kept as
// integers; a key given twice keeps its later value in the place of the first.
Result<nlohmann::ordered_json> parse_document(std::string_view text);

// Refuses JSON text that nests objects and arrays as deep as the reader refuses them, with the
// reader's own message and position ("recursion limit exceeded at line 1 column 128"). It
// builds nothing and checks nothing else, so a message from outside can be turned away before
// a DOM parser, whose copies and dumps recurse once per level, ever sees it.
Status check_nesting(std::string_view text);

// Reads an already parsed value (a command argument) as a T.
template <class T>
Result<T> parse_value(const nlohmann::ordered_json& value, T initial = T{}) {
  auto src = value_source(value);
  if (auto st = read_json(*src, initial); !st) return st.take_error();
  return initial;
}

// Command answers: no white space between tokens.
template <class T>
std::string to_compact(const T& value) {
  Writer w(false);
  write_json(w, value);
  return w.take();
}

// Files: two spaces per level, one key or element per line, no line break after the last brace.
template <class T>
std::string to_pretty(const T& value) {
  Writer w(true);
  write_json(w, value);
  return w.take();
}

// The same text as to_pretty, handed to `sink` in pieces as it is written.
template <class T>
Status write_pretty(const T& value, const ByteSink& sink) {
  Writer w(true, sink);
  write_json(w, value);
  return w.flush();
}

// A JSON string literal of a text, quotes included.
std::string quote(std::string_view text);

}  // namespace tv::json
