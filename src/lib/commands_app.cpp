// The version history and the update check.
#include "lib/changelog.h"
#include "lib/command_args.h"
#include "lib/command_result.h"
#include "lib/commands.h"
#include "lib/update_check.h"
#include "retainer/config.h"

namespace tv {

void command_get_changelog(CommandContext&, const CommandMessage& message) {
  message.responder.resolve(encode_command_result(get_changelog()));
}

void command_check_for_update(CommandContext& context, const CommandMessage& message) {
  const CommandArgs args(message);
  auto current = args.required<std::string>("currentVersion");
  if (!current) return message.responder.reject(current.error());
  // Only read: the update check never changes the settings, so it takes no lock.
  const Config config = Config::load();
  const auto offer = fetch_update_offer(config.update_source_url, *current, context.update_limits);
  message.responder.resolve(encode_command_result(offer));
}

}  // namespace tv
