// The record source over an already parsed value (command arguments): the same reading rules
// as JSON text, without positions. The value holds each key once, so a key given twice in the
// argument's text has already become its last value.
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "support/json/json.h"
#include "support/json/json_messages.h"
#include "support/json/json_number.h"

namespace tv::json {

namespace {

using Value = nlohmann::ordered_json;

class ValueSource final : public Source {
 public:
  explicit ValueSource(const Value& root) : next_(&root) {}

  Status read_string(std::string& out) override {
    const Value& v = take();
    if (!v.is_string()) return type_error(v, "a string");
    out = v.get_ref<const std::string&>();
    return {};
  }

  Result<double> read_f64() override {
    auto n = number(take(), "f64");
    if (!n) return n.take_error();
    return number_as_f64(*n);
  }

  Result<bool> read_bool() override {
    const Value& v = take();
    if (v.is_boolean()) return v.get<bool>();
    return type_error(v, "a boolean");
  }

  Result<std::int64_t> read_integer(std::int64_t min, std::int64_t max, std::string_view type) override {
    auto n = number(take(), type);
    if (!n) return n.take_error();
    return number_as_integer(*n, min, max, type);
  }

  Result<std::uint64_t> read_u64() override {
    auto n = number(take(), "u64");
    if (!n) return n.take_error();
    return number_as_u64(*n);
  }

  Result<bool> take_null() override {
    if (!next_->is_null()) return false;
    take();
    return true;
  }

  Status skip_value() override {
    take();
    return {};
  }

  Result<Shape> begin(std::string_view expected, bool object_allowed, bool array_allowed) override {
    const Value& v = *next_;
    const bool object = v.is_object() && object_allowed;
    const bool array = v.is_array() && array_allowed;
    if (!object && !array) return type_error(take(), expected);
    // Typed records can nest (a list of records holding lists): refuse what would exhaust the
    // stack, as the text reader does.
    if (frames_.size() + 1 >= msg::kMaxDepth) return fail(std::string(msg::kRecursionLimit));
    take();
    frames_.push_back({&v, v.cbegin()});
    return object ? Shape::Object : Shape::Array;
  }

  Result<std::optional<std::string_view>> next_key() override {
    Frame& f = frames_.back();
    if (f.at == f.node->cend()) {
      frames_.pop_back();
      return std::optional<std::string_view>();
    }
    const std::string& key = f.at.key();  // held by the value, which outlives the source
    next_ = &f.at.value();
    ++f.at;
    return std::optional<std::string_view>(key);
  }

  Result<bool> has_element() override {
    Frame& f = frames_.back();
    if (f.at == f.node->cend()) {
      frames_.pop_back();
      return false;
    }
    next_ = &*f.at;
    ++f.at;
    return true;
  }

  Status end_fixed_array() override {
    Frame& f = frames_.back();
    if (f.at != f.node->cend()) return fail(msg::invalid_length(f.node->size(), msg::kFewerElements));
    frames_.pop_back();
    return {};
  }

  bool reports_duplicates() const override { return false; }

  Error duplicate_field(std::string_view key) override { return fail(msg::duplicate_field(key)); }

  Error error(std::string message) const override { return fail(std::move(message)); }

 private:
  struct Frame {
    const Value* node;
    Value::const_iterator at;
  };

  const Value& take() {
    const Value* v = next_;
    next_ = &null_;
    return *v;
  }

  static std::string found(const Value& v) {
    switch (v.type()) {
      case Value::value_t::null: return std::string(msg::kFoundNull);
      case Value::value_t::boolean: return msg::found_bool(v.get<bool>());
      case Value::value_t::string: return msg::found_string(v.get_ref<const std::string&>());
      case Value::value_t::array: return std::string(msg::kFoundSequence);
      case Value::value_t::object: return std::string(msg::kFoundMap);
      case Value::value_t::number_integer: return found_number(Number::of_signed(v.get<std::int64_t>()));
      case Value::value_t::number_unsigned: return found_number(Number::of_unsigned(v.get<std::uint64_t>()));
      case Value::value_t::number_float: return found_number(Number::of_float(v.get<double>()));
      default: return "bytes";
    }
  }

  // A number that is not finite never enters, whatever the field expects.
  static Error type_error(const Value& v, std::string_view expected) {
    if (v.is_number_float() && !std::isfinite(v.get<double>())) return fail(std::string(msg::kNumberOutOfRange));
    return fail(msg::invalid_type(found(v), expected));
  }

  static Result<Number> number(const Value& v, std::string_view expected) {
    switch (v.type()) {
      case Value::value_t::number_integer: return Number::of_signed(v.get<std::int64_t>());
      case Value::value_t::number_unsigned: return Number::of_unsigned(v.get<std::uint64_t>());
      case Value::value_t::number_float: {
        const double d = v.get<double>();
        if (!std::isfinite(d)) return fail(std::string(msg::kNumberOutOfRange));
        return Number::of_float(d);
      }
      default: return type_error(v, expected);
    }
  }

  const Value* next_;
  std::vector<Frame> frames_;
  const Value null_;
};

}  // namespace

std::unique_ptr<Source> value_source(const nlohmann::ordered_json& value) { return std::make_unique<ValueSource>(value); }

}  // namespace tv::json
