// The argument error texts.
#include "lib/protocol/command_args.h"

namespace tv {

Error argument_error(std::string_view command, std::string_view key, std::string_view reason) {
  std::string text = "invalid args `";
  text.append(key).append("` for command `").append(command).append("`: ").append(reason);
  return fail(std::move(text));
}

std::string missing_key_reason(std::string_view command, std::string_view key) {
  std::string text = "command ";
  text.append(command).append(" missing required key ").append(key);
  return text;
}

std::string bytes_payload_reason(std::string_view command, std::string_view key) {
  std::string text = "command ";
  text.append(command).append(" expected a value for key ").append(key).append(
      " but the IPC call used a bytes payload");
  return text;
}

}  // namespace tv
