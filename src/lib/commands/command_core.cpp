// Starting the command core and routing the page's messages to it.
#include "lib/commands/command_core.h"

#include <utility>

#include "lib/commands/dispatch.h"
#include "lib/window_rules/shell_permissions.h"
#include "retainer/documents/pdf_writer.h"
#include "retainer/ledger/data_store.h"
#include "retainer/settings/config.h"

namespace tv {
namespace {

constexpr std::size_t kWorkerThreads = 4;

}  // namespace

CommandCore::CommandCore(const Clock& clock, Desktop* desktop) : CommandCore(DataStore::load(clock), clock, desktop) {}

// The settings file is looked at once the data file is loaded.
CommandCore::CommandCore(DataStore loaded, const Clock& clock, Desktop* desktop)
    : load_problem_(loaded.load_problem),
      settings_problem_(settings_problem_at_start()),
      store_(std::move(loaded)),
      workers_(kWorkerThreads),
      context_{store_, workers_, clock} {
  context_.desktop = desktop;
  if (desktop) {
    shell_.emplace(ShellServices{*desktop, [this](const std::string& path) { return context_.exports.contains(path); }});
  }
}

void CommandCore::prepare_documents() {
  if (!documents_) documents_.emplace(prepare_pdf_documents);
}

void CommandCore::route(CommandMessage message) {
  if (!is_shell_command(message.name)) {
    dispatch_command(context_, std::move(message));
  } else if (shell_) {
    handle_shell_command(*shell_, std::move(message));
  } else if (message.name == kAppVersionKey) {
    // Of the shell's own commands only the version is there without a window.
    answer_app_version(message.responder);
  } else {
    message.responder.reject(command_not_found_text(message.name));
  }
}

}  // namespace tv
