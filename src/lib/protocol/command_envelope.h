// The two texts every transport carries, the window's bridge and the test host alike: the
// request {"cmd", "args"} (the test host adds an "id") and the reply envelope,
// {"ok":true,"value":<answer>} or {"ok":false,"error":"<text>"} (after the "id" where there is
// one, and followed by "notice":"<text>" when the command left one for the user), from which the
// page resolves with the value or rejects with the error text unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/protocol/command_message.h"

namespace tv {

// How a transport words the requests it refuses.
struct RequestRefusals {
  // Followed by the reader's message, as in "recursion limit exceeded at line 1 column 128".
  std::string_view too_deep;
  std::string_view not_an_object;
  std::string_view no_command;
};

inline constexpr RequestRefusals kBridgeRefusals{
    "The bridge request is nested too deeply: ",
    "The bridge request is not a JSON object",
    "The bridge request names no command",
};

inline constexpr RequestRefusals kIpcHostRefusals{
    "request is nested too deeply: ",
    "request must be a JSON object with a text \"cmd\"",
    "request must be a JSON object with a text \"cmd\"",
};

struct CommandRequest {
  // The request's "id" as sent; null when it sent none or could not be read.
  nlohmann::ordered_json id;
  std::string cmd;
  // A missing or null "args" is an empty object (the argument reader takes both alike); any
  // other value is passed on as it is.
  nlohmann::ordered_json args = nlohmann::ordered_json::object();
  // Why the request is refused, worded by the transport; it is then answered with this text.
  std::optional<std::string> refused;
};

// Reads one request. A request nested as deeply as the JSON reader refuses is refused before
// it is parsed, so its id is never known.
CommandRequest parse_command_request(std::string_view text, const RequestRefusals& refusals);

// The reply to a command's answer; `id`, when given, is written first. An error text that is
// not valid UTF-8 (an OS message in a legacy locale) still arrives, with U+FFFD in place of the
// broken bytes.
std::string reply_envelope(const CommandAnswer& answer, const nlohmann::ordered_json* id = nullptr);

}  // namespace tv
