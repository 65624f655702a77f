// The command table (each command's handler, where it runs and whether it takes a turn at the
// store) and the dispatch of a message by its name.
#include "lib/commands/dispatch.h"

#include <algorithm>
#include <exception>

#include "lib/commands/commands.h"
#include "lib/protocol/command_result.h"

namespace tv {

namespace {

enum class Runs { OnCaller, OnWorker };
// A store command queues exactly one store operation; it takes its turn at the store when it
// is sent. ("save_config" touches the store only when the first day of the week changed, and
// queues that move itself, under the settings lock.) A command that only reads the ledger is
// answered even while a change sent before it waits for another copy of the program's save.
enum class Store { Untouched, Reads, Changes };

struct CommandEntry {
  std::string_view name;
  Runs runs;
  CommandHandler handler;
  Store store = Store::Untouched;
};

constexpr CommandEntry kCommands[] = {
    {"get_config", Runs::OnWorker, command_get_config, Store::Reads},
    {"save_config", Runs::OnWorker, command_save_config},
    {"save_ui_prefs", Runs::OnCaller, command_save_ui_prefs},
    {"set_onboarding_completed", Runs::OnCaller, command_set_onboarding_completed},
    {"get_clients", Runs::OnWorker, command_get_clients, Store::Reads},
    {"save_client", Runs::OnWorker, command_save_client, Store::Changes},
    {"delete_client", Runs::OnWorker, command_delete_client, Store::Changes},
    {"get_week_rows", Runs::OnWorker, command_get_week_rows, Store::Reads},
    {"save_week_rows", Runs::OnWorker, command_save_week_rows, Store::Changes},
    {"copy_last_week", Runs::OnWorker, command_copy_last_week, Store::Changes},
    {"get_burn_summaries", Runs::OnWorker, command_get_burn_summaries, Store::Reads},
    {"get_monthly_invoices", Runs::OnWorker, command_get_monthly_invoices, Store::Changes},
    {"get_invoice_months", Runs::OnWorker, command_get_invoice_months, Store::Reads},
    {"reassign_invoice_number", Runs::OnWorker, command_reassign_invoice_number, Store::Changes},
    {"update_invoice_status", Runs::OnWorker, command_update_invoice_status, Store::Changes},
    // The check decodes the whole image (seconds for a large photograph): never on the window's thread.
    {"validate_branding_image", Runs::OnWorker, command_validate_branding_image},
    {"export_period_csv", Runs::OnWorker, command_export_period_csv, Store::Changes},
    {"export_invoice_html", Runs::OnWorker, command_export_invoice_html, Store::Changes},
    {"export_invoice_pdf", Runs::OnWorker, command_export_invoice_pdf, Store::Changes},
    // The desktop is called on the window's thread and answers there, so no worker waits for it.
    {"open_export_file", Runs::OnCaller, command_open_export_file},
    {"export_data_backup", Runs::OnWorker, command_export_data_backup, Store::Changes},
    {"restore_data_backup", Runs::OnWorker, command_restore_data_backup, Store::Changes},
    {"get_changelog", Runs::OnCaller, command_get_changelog},
    {"check_for_update", Runs::OnWorker, command_check_for_update},
};

// A name shorter or longer than every command's is refused without a comparison. The bounds
// come from the table itself, so a new command of any length is always found.
constexpr std::size_t kShortestName = [] {
  std::size_t shortest = kCommands[0].name.size();
  for (const auto& entry : kCommands) shortest = std::min(shortest, entry.name.size());
  return shortest;
}();
constexpr std::size_t kLongestName = [] {
  std::size_t longest = 0;
  for (const auto& entry : kCommands) longest = std::max(longest, entry.name.size());
  return longest;
}();
static_assert(kShortestName > 0 && kShortestName <= kLongestName, "every command has a name");

const CommandEntry* find_command(std::string_view name) {
  if (name.size() < kShortestName || name.size() > kLongestName) return nullptr;
  for (const auto& entry : kCommands) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

// Every recognised command answers once, also when its handler throws.
void run_handler(CommandHandler handler, CommandContext& context, const CommandMessage& message) {
  try {
    handler(context, message);
  } catch (...) {
    if (!message.responder.answered()) message.responder.reject(thrown_text());
  }
}

// Rejection texts may carry file-system bytes; the transport needs valid UTF-8.
Responder repairing(Responder outer) {
  return Responder([outer](CommandAnswer answer) {
    if (answer.ok) {
      outer.resolve(std::move(answer.text), to_valid_utf8(answer.notice));
    } else {
      outer.reject(to_valid_utf8(answer.text), to_valid_utf8(answer.notice));
    }
  });
}

}  // namespace

std::string command_not_found_text(std::string_view name) {
  std::string text = "Command ";
  text.append(name).append(" not found");
  return text;
}

bool dispatch_command(CommandContext& context, CommandMessage message) {
  const CommandEntry* entry = find_command(message.name);
  if (!entry) {
    message.responder.reject(to_valid_utf8(command_not_found_text(message.name)));
    return false;
  }
  message.responder = repairing(std::move(message.responder));
  if (entry->runs == Runs::OnCaller) {
    run_handler(entry->handler, context, message);
    return true;
  }
  // Nothing of an asynchronous command runs here: its arguments are read on the worker. Its
  // turn at the store is taken now, so store commands run in the order they were sent.
  if (entry->store != Store::Untouched) {
    message.store_turn =
        context.store.take_turn(entry->store == Store::Reads ? StoreAccess::Reads : StoreAccess::Changes);
  }
  context.workers.post([&context, handler = entry->handler, message = std::move(message)] {
    run_handler(handler, context, message);
  });
  return true;
}

}  // namespace tv
