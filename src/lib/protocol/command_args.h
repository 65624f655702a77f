// The one way a command reads its arguments: `read_args` (or `required` and `optional`, one key
// at a time) in parameter order, with the argument errors the page has always seen:
//   invalid args `weekStart` for command `get_week_rows`: command get_week_rows missing required key weekStart
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include <nlohmann/json.hpp>

#include "lib/protocol/command_message.h"
#include "support/json/json.h"
#include "support/result.h"

namespace tv {

// "invalid args `<key>` for command `<command>`: <reason>"
Error argument_error(std::string_view command, std::string_view key, std::string_view reason);
// "command <command> missing required key <key>"
std::string missing_key_reason(std::string_view command, std::string_view key);
// "command <command> expected a value for key <key> but the IPC call used a bytes payload"
std::string bytes_payload_reason(std::string_view command, std::string_view key);

class CommandArgs {
 public:
  explicit CommandArgs(const CommandMessage& message)
      : command_(message.name), args_(message.args), bytes_(message.bytes_payload) {}

  // A required argument: absent, null or of another type is an argument error. Texts come
  // exactly as sent; records and lists go through their readers.
  template <class T>
  Result<T> required(std::string_view key) const {
    if (bytes_) return argument_error(command_, key, bytes_payload_reason(command_, key));
    const auto* value = find(key);
    if (!value) return argument_error(command_, key, missing_key_reason(command_, key));
    return read<T>(key, *value);
  }

  // The same read into a record's field; `out` is left as it was when the read fails.
  template <class T>
  Status required(std::string_view key, T& out) const {
    auto value = required<T>(key);
    if (!value) return value.take_error();
    out = std::move(*value);
    return {};
  }

  // An optional argument: an absent key and a JSON null both mean "not given".
  template <class T>
  Result<std::optional<T>> optional(std::string_view key) const {
    if (bytes_) return argument_error(command_, key, bytes_payload_reason(command_, key));
    const auto* value = find(key);
    if (!value || value->is_null()) return std::optional<T>{};
    auto read_value = read<T>(key, *value);
    if (!read_value) return read_value.take_error();
    return std::optional<T>(std::move(*read_value));
  }

 private:
  // The value under `key`; nothing when the key is absent or the arguments are no object.
  const nlohmann::ordered_json* find(std::string_view key) const {
    if (!args_.is_object()) return nullptr;
    const auto it = args_.find(key);
    return it == args_.end() ? nullptr : &*it;
  }

  template <class T>
  Result<T> read(std::string_view key, const nlohmann::ordered_json& value) const {
    auto parsed = json::parse_value<T>(value);
    if (!parsed) return argument_error(command_, key, parsed.error());
    return parsed;
  }

  std::string_view command_;
  const nlohmann::ordered_json& args_;
  bool bytes_;
};

namespace detail {

template <class T>
struct ArgumentRead {
  static Result<T> read(const CommandArgs& args, std::string_view key) { return args.required<T>(key); }
};
template <class T>
struct ArgumentRead<std::optional<T>> {
  static Result<std::optional<T>> read(const CommandArgs& args, std::string_view key) { return args.optional<T>(key); }
};
// One key for each value read.
template <class T>
struct KeyOf {
  using type = std::string_view;
};

}  // namespace detail

// A command's arguments, read in the order of their keys, as the command's line in the contract
// lists them: a std::optional<T> is optional (absent or null is "not given"), any other type
// required. Answers the values in that order, or the error of the first that fails; the keys
// after it are not read.
//   auto args = read_args<std::string, std::optional<std::string>>(message, "reference", "exportFolder");
template <class... T>
Result<std::tuple<T...>> read_args(const CommandMessage& message, typename detail::KeyOf<T>::type... keys) {
  const CommandArgs args(message);
  const std::array<std::string_view, sizeof...(T)> names{keys...};
  std::tuple<T...> values;
  std::optional<Error> failed;
  const auto read_one = [&]<std::size_t I>(std::integral_constant<std::size_t, I>) {
    using Value = std::tuple_element_t<I, std::tuple<T...>>;
    auto value = detail::ArgumentRead<Value>::read(args, names[I]);
    if (!value) {
      failed = value.take_error();
      return false;
    }
    std::get<I>(values) = std::move(*value);
    return true;
  };
  // && stops at the first read that fails.
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (void)(read_one(std::integral_constant<std::size_t, I>{}) && ...);
  }(std::index_sequence_for<T...>{});
  if (failed) return std::move(*failed);
  return values;
}

}  // namespace tv
