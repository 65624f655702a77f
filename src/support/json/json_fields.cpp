// The typed values of the record layer: built-in field kinds, number conversions and the
// length messages shared by both sources.
#include "support/json/json_fields.h"

#include <fmt/format.h>

#include "support/json/json_messages.h"
#include "support/json/json_number.h"

namespace tv::json {

std::string found_number(const Number& n) {
  switch (n.kind) {
    case Number::Kind::Unsigned: return msg::found_unsigned(n.u);
    case Number::Kind::Signed: return msg::found_signed(n.i);
    case Number::Kind::Float: break;
  }
  return msg::found_float(n.f);
}

double number_as_f64(const Number& n) {
  switch (n.kind) {
    case Number::Kind::Unsigned: return static_cast<double>(n.u);
    case Number::Kind::Signed: return static_cast<double>(n.i);
    case Number::Kind::Float: break;
  }
  return n.f;
}

Result<std::int64_t> number_as_integer(const Number& n, std::int64_t min, std::int64_t max, std::string_view type) {
  switch (n.kind) {
    case Number::Kind::Unsigned:
      if (max >= 0 && n.u <= static_cast<std::uint64_t>(max) && static_cast<std::int64_t>(n.u) >= min) {
        return static_cast<std::int64_t>(n.u);
      }
      return fail(msg::invalid_value(found_number(n), type));
    case Number::Kind::Signed:
      if (n.i >= min && n.i <= max) return n.i;
      return fail(msg::invalid_value(found_number(n), type));
    case Number::Kind::Float: break;
  }
  return fail(msg::invalid_type(found_number(n), type));
}

Result<std::uint64_t> number_as_u64(const Number& n) {
  switch (n.kind) {
    case Number::Kind::Unsigned: return n.u;
    case Number::Kind::Signed: return fail(msg::invalid_value(found_number(n), "u64"));
    case Number::Kind::Float: break;
  }
  return fail(msg::invalid_type(found_number(n), "u64"));
}

std::string array_of_length(std::size_t n) { return fmt::format("an array of length {}", n); }

Error invalid_length(const Source& src, std::size_t found, std::string_view expected) {
  return src.error(msg::invalid_length(found, expected));
}

// ---- built-in kinds ----

namespace {

template <class T>
Status store(Result<T> r, T& out) {
  if (!r) return r.take_error();
  out = *r;
  return {};
}

template <class U>
Status read_ranged(Source& src, U& out, std::string_view type) {
  auto r = src.read_integer(0, static_cast<std::int64_t>(std::numeric_limits<U>::max()), type);
  if (!r) return r.take_error();
  out = static_cast<U>(*r);
  return {};
}

}  // namespace

Status read_json(Source& src, std::string& out) { return src.read_string(out); }
Status read_json(Source& src, double& out) { return store(src.read_f64(), out); }
Status read_json(Source& src, bool& out) { return store(src.read_bool(), out); }
Status read_json(Source& src, std::uint8_t& out) { return read_ranged(src, out, "u8"); }
Status read_json(Source& src, std::uint32_t& out) { return read_ranged(src, out, "u32"); }
Status read_json(Source& src, std::uint64_t& out) { return store(src.read_u64(), out); }
Status read_json(Source& src, std::int64_t& out) {
  return store(src.read_integer(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), "i64"),
               out);
}

void write_json(Writer& w, const std::string& v) { w.string(v); }
void write_json(Writer& w, double v) { w.number(v); }
void write_json(Writer& w, bool v) { w.boolean(v); }
void write_json(Writer& w, std::uint8_t v) { w.unsigned_integer(v); }
void write_json(Writer& w, std::uint32_t v) { w.unsigned_integer(v); }
void write_json(Writer& w, std::uint64_t v) { w.unsigned_integer(v); }
void write_json(Writer& w, std::int64_t v) { w.integer(v); }

}  // namespace tv::json
