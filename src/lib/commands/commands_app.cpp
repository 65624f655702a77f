// The commands of the application and its desktop: the version history, the update check and
// opening an exported file.
#include "lib/commands/changelog.h"
#include "lib/commands/commands.h"
#include "lib/commands/export_registry.h"
#include "lib/commands/update_check.h"
#include "lib/protocol/command_args.h"
#include "lib/protocol/command_result.h"
#include "lib/window_rules/shell_commands.h"
#include "retainer/settings/config.h"
#include "support/files.h"

namespace tv {

namespace {

// "open_export_file" opens only what an export command of this run wrote.
constexpr std::string_view kNotExportedText = "Only a file exported in this session can be opened: ";

// Without a desktop (the test host) every file still gets its checks, and then this failure.
constexpr std::string_view kNoDesktopText = "no desktop application launcher is available";

}  // namespace

void command_get_changelog(CommandContext&, const CommandMessage& message) {
  message.responder.resolve(encode_command_result(get_changelog()));
}

void command_check_for_update(CommandContext& context, const CommandMessage& message) {
  auto args = read_args<std::string>(message, "currentVersion");
  if (!args) return message.responder.reject(args.error());
  const auto& [current] = *args;
  // Only read: the update check never changes the settings, so it takes no lock.
  const Config config = Config::load();
  const auto offer = fetch_update_offer(config.update_source_url, current, context.update_limits);
  message.responder.resolve(encode_command_result(offer));
}

void command_open_export_file(CommandContext& context, const CommandMessage& message) {
  auto args = read_args<std::string>(message, "path");
  if (!args) return message.responder.reject(args.error());
  // Works on the path alone: no store, no lock.
  const auto& [path] = *args;
  if (auto named = check_no_nul(path); !named) return message.responder.reject(named.error());
  if (!context.exports.contains(path)) {
    // A path that does not exist gets the same answer as for any file that has gone.
    if (!path_exists(path)) return message.responder.reject(std::string(kFileDoesNotExistText) + path);
    return message.responder.reject(std::string(kNotExportedText) + path);
  }
  auto absolute = path_to_open(path);
  if (!absolute) return message.responder.reject(absolute.error());
  if (!context.desktop) return message.responder.reject(std::string(kFailedToOpenFileText).append(kNoDesktopText));
  // Runs on the main thread, where the desktop is called and answers.
  Responder responder = message.responder;
  context.desktop->open_file(*absolute, [responder](Status opened) { answer_result(responder, opened); });
}

}  // namespace tv
