// Starting the command core and routing the page's messages to it.
#include "lib/commands/command_core.h"

#include <utility>

#include "lib/commands/command_context.h"
#include "lib/commands/dispatch.h"
#include "lib/runtime/runtime.h"
#include "lib/runtime/store_state.h"
#include "lib/window_rules/shell_commands.h"
#include "lib/window_rules/shell_permissions.h"
#include "retainer/documents/pdf_writer.h"
#include "retainer/ledger/data_store.h"
#include "retainer/settings/config.h"

namespace tv {
namespace {

constexpr std::size_t kWorkerThreads = 4;

}  // namespace

// Destroyed from the last member up: the documents' thread and the shell's services first, the
// workers before the store they work on.
struct CommandCore::Parts {
  // The settings file is looked at once the data file is loaded.
  Parts(DataStore loaded, const Clock& clock, Desktop* desktop)
      : load_problem(loaded.load_problem),
        settings_problem(settings_problem_at_start()),
        store(std::move(loaded)),
        workers(kWorkerThreads),
        context{store, workers, clock} {
    context.desktop = desktop;
    if (desktop) {
      shell.emplace(ShellServices{*desktop, [this](const std::string& path) { return context.exports.contains(path); }});
    }
  }

  std::optional<std::string> load_problem;
  std::optional<std::string> settings_problem;
  StoreState store;
  WorkerPool workers;
  CommandContext context;
  std::optional<ShellServices> shell;
  std::optional<BackgroundTask> documents;
};

CommandCore::CommandCore(const Clock& clock, Desktop* desktop)
    : parts_(std::make_unique<Parts>(DataStore::load(clock), clock, desktop)) {}

CommandCore::~CommandCore() = default;

const std::optional<std::string>& CommandCore::load_problem() const { return parts_->load_problem; }

const std::optional<std::string>& CommandCore::settings_problem() const { return parts_->settings_problem; }

CommandContext& CommandCore::context() { return parts_->context; }

void CommandCore::prepare_documents() {
  if (!parts_->documents) parts_->documents.emplace(prepare_pdf_documents);
}

void CommandCore::route(CommandMessage message) {
  if (!is_shell_command(message.name)) {
    dispatch_command(parts_->context, std::move(message));
  } else if (parts_->shell) {
    handle_shell_command(*parts_->shell, std::move(message));
  } else if (message.name == kAppVersionKey) {
    // Of the shell's own commands only the version is there without a window.
    answer_app_version(message.responder);
  } else {
    message.responder.reject(command_not_found_text(message.name));
  }
}

}  // namespace tv
