// Reading the transports' requests and writing their replies.
#include "lib/protocol/command_envelope.h"

#include "support/json/json.h"

namespace tv {

namespace {

// Valid UTF-8 JSON even for broken bytes: each broken sequence becomes one U+FFFD.
std::string dump_repaired(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

CommandRequest parse_command_request(std::string_view text, const RequestRefusals& refusals) {
  CommandRequest request;
  // The page may send anything: a value nested thousands deep would exhaust the stack in the
  // copies and dumps of the parsed value, so depth is refused before anything is built.
  if (auto nesting = json::check_nesting(text); !nesting) {
    request.refused = std::string(refusals.too_deep) + nesting.error();
    return request;
  }
  nlohmann::ordered_json message = nlohmann::ordered_json::parse(text, nullptr, false);
  if (message.is_discarded() || !message.is_object()) {
    request.refused = std::string(refusals.not_an_object);
    return request;
  }
  if (auto id = message.find("id"); id != message.end()) request.id = std::move(*id);
  auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string()) {
    request.refused = std::string(refusals.no_command);
    return request;
  }
  request.cmd = cmd->get<std::string>();
  auto args = message.find("args");
  if (args != message.end() && !args->is_null()) request.args = std::move(*args);
  return request;
}

std::string reply_envelope(const CommandAnswer& answer, const nlohmann::ordered_json* id) {
  std::string reply = "{";
  if (id) reply.append(R"("id":)").append(dump_repaired(*id)).append(",");
  if (answer.ok) {
    // The answer is already compact JSON; it goes in as it stands.
    reply.append(R"("ok":true,"value":)").append(answer.text.empty() ? "null" : answer.text);
  } else {
    reply.append(R"("ok":false,"error":)").append(dump_repaired(nlohmann::ordered_json(answer.text)));
  }
  if (!answer.notice.empty()) {
    reply.append(R"(,"notice":)").append(dump_repaired(nlohmann::ordered_json(answer.notice)));
  }
  return reply.append("}");
}

}  // namespace tv
