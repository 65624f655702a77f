// The two texts that cross the web view's bridge: the page's request {"cmd", "args"} and the
// shell's reply envelope, {"ok":true,"value":<answer>} or {"ok":false,"error":"<text>"}, from
// which the page's script resolves with the value or rejects with the error text unchanged.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/command_message.h"
#include "support/result.h"

namespace tv {

// Followed by the reader's message, as in "recursion limit exceeded at line 1 column 128".
inline constexpr std::string_view kBridgeRequestTooDeep = "The bridge request is nested too deeply: ";

struct BridgeRequest {
  std::string cmd;
  nlohmann::ordered_json args = nlohmann::ordered_json::object();
};

// A missing or null "args" is an empty object; any other value is passed on as it is. A request
// nested as deeply as the JSON reader refuses is refused before it is parsed.
Result<BridgeRequest> parse_bridge_request(std::string_view text);

std::string reply_envelope(const CommandAnswer& answer);

}  // namespace tv
