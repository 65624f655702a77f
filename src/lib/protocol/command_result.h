// Encoding a command's answer: compact JSON, records in their key order, numbers that are not
// finite as null, and always valid UTF-8 (a Linux path may hold any bytes).
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "lib/protocol/command_message.h"
#include "support/json/json.h"
#include "support/result.h"
#include "support/text.h"

namespace tv {

// Answered when a command ran out of memory.
inline constexpr std::string_view kOutOfMemoryText = "Not enough memory to finish the command";

// The rejection text for the exception being handled (call it inside a catch block): a
// runtime_error's own text, which our code words for the user; for anything else a text of
// ours, since the library's (such as "std::bad_alloc") means nothing to the user.
std::string thrown_text();

// The answer of a command that answers nothing.
inline constexpr std::string_view kNullAnswer = "null";

template <class T>
std::string encode_command_result(const T& value) {
  return to_valid_utf8(json::to_compact(value));
}

// Answers an operation's outcome: its value encoded, or its error text unchanged, with the
// notice (if any) the operation left for the user.
template <class T>
void answer_result(const Responder& responder, const Result<T>& result, std::string notice = {}) {
  if (!result) {
    responder.reject(result.error(), std::move(notice));
    return;
  }
  responder.resolve(encode_command_result(*result), std::move(notice));
}

inline void answer_result(const Responder& responder, const Status& status, std::string notice = {}) {
  if (!status) {
    responder.reject(status.error(), std::move(notice));
    return;
  }
  responder.resolve(std::string(kNullAnswer), std::move(notice));
}

}  // namespace tv
