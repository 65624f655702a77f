// The commands of the application and its desktop: the version history, the update check and
// opening an exported file.
#include "lib/commands/changelog.h"
#include "lib/commands/commands.h"
#include "lib/commands/update_check.h"
#include "lib/protocol/command_args.h"
#include "lib/protocol/command_result.h"
#include "retainer/documents/exported_files.h"
#include "retainer/settings/config.h"
#include "support/files.h"

namespace tv {

namespace {

// "open_export_file" opens only what an export command of this run wrote.
constexpr std::string_view kNotExportedText = "Only a file exported in this session can be opened: ";

// Without a desktop (the test host) every file still gets its checks, and then this failure.
class NoOpener final : public SystemOpener {
 public:
  Status open(const std::string&) override { return fail("no desktop application launcher is available"); }
};

}  // namespace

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

void command_open_export_file(CommandContext& context, const CommandMessage& message) {
  auto sent = CommandArgs(message).required<std::string>("path");
  if (!sent) return message.responder.reject(sent.error());
  // Works on the path alone: no store, no lock.
  const std::string& path = *sent;
  if (auto named = check_no_nul(path); !named) return message.responder.reject(named.error());
  if (!context.exports.contains(path)) {
    // A path that does not exist gets the same answer as for any file that has gone.
    if (!path_exists(path)) return message.responder.reject(std::string(kFileDoesNotExistText) + path);
    return message.responder.reject(std::string(kNotExportedText) + path);
  }
  NoOpener none;
  answer_result(message.responder, open_path_with_system(context.opener ? *context.opener : none, path));
}

}  // namespace tv
