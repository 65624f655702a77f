// The store commands: each reads its arguments, queues exactly one store operation, and
// answers once the store is free again. The answer is encoded on a worker, after the store
// was released, so a long list never holds up the next command.
#include <array>
#include <exception>
#include <utility>

#include "lib/command_args.h"
#include "lib/command_result.h"
#include "lib/commands.h"
#include "retainer/client.h"
#include "retainer/burn.h"
#include "retainer/data_store.h"
#include "retainer/exported_files.h"
#include "retainer/invoices.h"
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

// Queues `op` (DataStore& -> Result<T> or Status) in the command's turn and answers its
// outcome. An operation that throws is answered with the exception's text; the store goes on
// with the next one.
template <class Op>
void run_on_store(CommandContext& context, const CommandMessage& message, Op op) {
  StoreState::Operation job = [&context, responder = message.responder, op = std::move(op)](DataStore& store) mutable {
    try {
      auto outcome = op(store);
      context.workers.post([responder, outcome = std::move(outcome)] { answer_result(responder, outcome); });
    } catch (...) {
      responder.reject(thrown_text());
    }
  };
  if (message.store_turn) {
    message.store_turn->enqueue(std::move(job));
  } else {
    context.store.enqueue(std::move(job));
  }
}

// Reads the required texts named by `keys` into `out`, in order; the first failure is answered.
template <std::size_t N>
bool read_texts(const CommandMessage& message, const std::array<std::string_view, N>& keys,
                std::array<std::string, N>& out) {
  const CommandArgs args(message);
  for (std::size_t i = 0; i < N; ++i) {
    auto text = args.required<std::string>(keys[i]);
    if (!text) {
      message.responder.reject(text.error());
      return false;
    }
    out[i] = std::move(*text);
  }
  return true;
}

// An export answered with its path, remembered so that "open_export_file" may open it.
Result<std::string> remembered(CommandContext& context, Result<std::string> path) {
  if (path) context.exports.remember(*path);
  return path;
}

}  // namespace

void command_get_clients(CommandContext& context, const CommandMessage& message) {
  run_on_store(context, message,
               [](DataStore& store) { return Result<std::vector<Client>>(store.clients()); });
}

void command_save_client(CommandContext& context, const CommandMessage& message) {
  auto client = CommandArgs(message).required<Client>("client");
  if (!client) return message.responder.reject(client.error());
  run_on_store(context, message, [&context, client = std::move(*client)](DataStore& store) mutable {
    return store.save_client(std::move(client), context.clock);
  });
}

void command_delete_client(CommandContext& context, const CommandMessage& message) {
  auto id = CommandArgs(message).required<std::string>("clientId");
  if (!id) return message.responder.reject(id.error());
  run_on_store(context, message,
               [id = std::move(*id)](DataStore& store) { return store.delete_client(id); });
}

void command_get_week_rows(CommandContext& context, const CommandMessage& message) {
  std::array<std::string, 1> a;
  if (!read_texts<1>(message, {"weekStart"}, a)) return;
  run_on_store(context, message,
               [week = std::move(a[0])](DataStore& store) { return Result<WeekRows>(store.get_week(week)); });
}

void command_save_week_rows(CommandContext& context, const CommandMessage& message) {
  const CommandArgs args(message);
  auto week = args.required<std::string>("weekStart");
  if (!week) return message.responder.reject(week.error());
  auto rows = args.required<WeekRows>("rows");
  if (!rows) return message.responder.reject(rows.error());
  run_on_store(context, message, [week = std::move(*week), rows = std::move(*rows)](DataStore& store) {
    return store.set_week(week, rows);
  });
}

void command_copy_last_week(CommandContext& context, const CommandMessage& message) {
  std::array<std::string, 1> a;
  if (!read_texts<1>(message, {"weekStart"}, a)) return;
  run_on_store(context, message,
               [week = std::move(a[0])](DataStore& store) { return store.copy_last_week(week); });
}

void command_get_burn_summaries(CommandContext& context, const CommandMessage& message) {
  std::array<std::string, 1> a;
  if (!read_texts<1>(message, {"reference"}, a)) return;
  run_on_store(context, message, [&context, reference = std::move(a[0])](DataStore& store) {
    return Result<std::vector<BurnSummary>>(burn_summaries(store, reference, context.clock));
  });
}

void command_get_monthly_invoices(CommandContext& context, const CommandMessage& message) {
  std::array<std::string, 1> a;
  if (!read_texts<1>(message, {"reference"}, a)) return;
  run_on_store(context, message, [&context, reference = std::move(a[0])](DataStore& store) {
    return sync_monthly_invoices(store, reference, context.clock);
  });
}

void command_get_invoice_months(CommandContext& context, const CommandMessage& message) {
  run_on_store(context, message,
               [](DataStore& store) { return Result<std::vector<std::string>>(invoice_months(store)); });
}

void command_reassign_invoice_number(CommandContext& context, const CommandMessage& message) {
  std::array<std::string, 2> a;
  if (!read_texts<2>(message, {"clientId", "month"}, a)) return;
  run_on_store(context, message, [&context, a = std::move(a)](DataStore& store) {
    return reassign_invoice_number(store, a[0], a[1], context.clock);
  });
}

void command_update_invoice_status(CommandContext& context, const CommandMessage& message) {
  std::array<std::string, 3> a;
  if (!read_texts<3>(message, {"clientId", "month", "status"}, a)) return;
  const CommandArgs args(message);
  auto amount_paid = args.optional<double>("amountPaid");
  if (!amount_paid) return message.responder.reject(amount_paid.error());
  auto locked = args.optional<bool>("locked");
  if (!locked) return message.responder.reject(locked.error());
  auto sent_at = args.optional<std::string>("sentAt");
  if (!sent_at) return message.responder.reject(sent_at.error());
  run_on_store(context, message,
               [&context, a = std::move(a), amount_paid = *amount_paid, locked = *locked,
                sent_at = std::move(*sent_at)](DataStore& store) mutable {
                 return set_invoice_status(store, a[0], a[1], std::move(a[2]), amount_paid, locked,
                                           std::move(sent_at), context.clock);
               });
}

void command_export_period_csv(CommandContext& context, const CommandMessage& message) {
  std::array<std::string, 1> a;
  if (!read_texts<1>(message, {"reference"}, a)) return;
  auto folder = CommandArgs(message).optional<std::string>("exportFolder");
  if (!folder) return message.responder.reject(folder.error());
  run_on_store(context, message,
               [&context, reference = std::move(a[0]), folder = std::move(*folder)](DataStore& store) {
                 return remembered(context, export_period_csv(store, reference, folder));
               });
}

void command_export_invoice_html(CommandContext& context, const CommandMessage& message) {
  std::array<std::string, 2> a;
  if (!read_texts<2>(message, {"clientId", "month"}, a)) return;
  const CommandArgs args(message);
  auto folder = args.optional<std::string>("exportFolder");
  if (!folder) return message.responder.reject(folder.error());
  auto auto_print = args.optional<bool>("autoPrint");
  if (!auto_print) return message.responder.reject(auto_print.error());
  run_on_store(context, message,
               [&context, a = std::move(a), folder = std::move(*folder),
                print = auto_print->value_or(false)](DataStore& store) {
                 return remembered(context, export_invoice_html(store, a[0], a[1], folder, print, context.clock));
               });
}

void command_export_invoice_pdf(CommandContext& context, const CommandMessage& message) {
  std::array<std::string, 2> a;
  if (!read_texts<2>(message, {"clientId", "month"}, a)) return;
  auto folder = CommandArgs(message).optional<std::string>("exportFolder");
  if (!folder) return message.responder.reject(folder.error());
  run_on_store(context, message,
               [&context, a = std::move(a), folder = std::move(*folder)](DataStore& store) {
                 return remembered(context, export_invoice_pdf(store, a[0], a[1], folder, context.clock));
               });
}

void command_open_export_file(CommandContext& context, const CommandMessage& message) {
  std::array<std::string, 1> a;
  if (!read_texts<1>(message, {"path"}, a)) return;
  // Works on the path alone: no store, no lock.
  const std::string& path = a[0];
  if (!context.exports.contains(path)) {
    // A path that does not exist gets the same answer as for any file that has gone.
    if (!path_exists(path)) return message.responder.reject(std::string(kFileDoesNotExistText) + path);
    return message.responder.reject(std::string(kNotExportedText) + path);
  }
  NoOpener none;
  answer_result(message.responder, open_path_with_system(context.opener ? *context.opener : none, path));
}

void command_export_data_backup(CommandContext& context, const CommandMessage& message) {
  auto folder = CommandArgs(message).optional<std::string>("exportFolder");
  if (!folder) return message.responder.reject(folder.error());
  run_on_store(context, message, [&context, folder = std::move(*folder)](DataStore& store) {
    return remembered(context, store.export_data_backup(folder, context.clock));
  });
}

void command_restore_data_backup(CommandContext& context, const CommandMessage& message) {
  std::array<std::string, 1> a;
  if (!read_texts<1>(message, {"backupPath"}, a)) return;
  run_on_store(context, message,
               [path = std::move(a[0])](DataStore& store) { return store.restore_data_backup(path); });
}

}  // namespace tv
