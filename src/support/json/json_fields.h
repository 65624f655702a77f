// The typed values of the record layer: the built-in field kinds, optional values, lists, fixed
// arrays and maps, and records read and written by one table of their fields.
//
// A record type T provides, next to its definition (found by argument-dependent lookup):
//   tv::Status read_json(tv::json::Source&, T&);        // usually json::read_record(src, out, fields)
//   void write_json(tv::json::Writer&, const T&);       // usually json::write_record(w, in, fields)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "support/json/json_source.h"
#include "support/json/json_writer.h"
#include "support/result.h"

namespace tv::json {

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

// Reads a record by the common rules: an object (exact keys, unknown keys skipped, a key
// given twice refused when the source can see it, missing keys keep the value `out` already
// holds) or an array of the field values in order (short arrays leave the rest, a surplus
// value fails). `name` is the record's name in messages ("Client" gives "struct Client").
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

}  // namespace tv::json
