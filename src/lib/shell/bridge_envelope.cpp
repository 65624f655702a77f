// Reading the page's requests and writing the replies of the bridge.
#include "lib/shell/bridge_envelope.h"

#include "support/json.h"

namespace tv {

Result<BridgeRequest> parse_bridge_request(std::string_view text) {
  // The page may send anything: a value nested thousands deep would exhaust the stack in the
  // copies and dumps of the parsed value, so depth is refused before anything is built.
  if (auto nesting = json::check_nesting(text); !nesting) {
    return fail(std::string(kBridgeRequestTooDeep) + nesting.error());
  }
  nlohmann::ordered_json message = nlohmann::ordered_json::parse(text, nullptr, false);
  if (message.is_discarded() || !message.is_object()) return fail("The bridge request is not a JSON object");
  auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string()) return fail("The bridge request names no command");
  BridgeRequest request;
  request.cmd = cmd->get<std::string>();
  auto args = message.find("args");
  if (args != message.end() && !args->is_null()) request.args = std::move(*args);
  return request;
}

std::string reply_envelope(const CommandAnswer& answer) {
  if (answer.ok) {
    // The answer is already compact JSON; it goes in as it stands.
    return std::string(R"({"ok":true,"value":)") + (answer.text.empty() ? "null" : answer.text) + "}";
  }
  // An error text that is not valid UTF-8 (an OS message in a legacy locale) still arrives,
  // with U+FFFD in place of the broken bytes.
  const std::string error =
      nlohmann::json(answer.text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return std::string(R"({"ok":false,"error":)") + error + "}";
}

}  // namespace tv
