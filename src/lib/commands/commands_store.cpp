// The store commands: each reads its arguments, queues exactly one store operation, and
// answers once the store is free again. The answer is encoded on a worker, after the store
// was released, so a long list never holds up the next command.
#include <exception>
#include <utility>
#include <vector>

#include "lib/commands/commands.h"
#include "lib/protocol/command_args.h"
#include "lib/protocol/command_result.h"
#include "retainer/billing/burn.h"
#include "retainer/billing/invoice_numbers.h"
#include "retainer/billing/invoices.h"
#include "retainer/documents/exported_files.h"
#include "retainer/ledger/backups.h"
#include "retainer/ledger/clients.h"
#include "retainer/ledger/data_store.h"
#include "retainer/ledger/weeks.h"
#include "retainer/settings/config_public.h"

namespace tv {

namespace {

// Queues `op` (DataStore& -> Result<T> or Status) in the command's turn and answers its
// outcome. An operation that throws is answered with the exception's text; the store goes on
// with the next one.
template <class Op>
void run_on_store(CommandContext& context, const CommandMessage& message, Op op) {
  StoreState::Operation job = [&context, responder = message.responder, op = std::move(op)](DataStore& store) mutable {
    try {
      auto outcome = op(store);
      std::string notice = std::exchange(store.notice, std::nullopt).value_or("");
      context.workers.post([responder, outcome = std::move(outcome), notice = std::move(notice)]() mutable {
        answer_result(responder, outcome, std::move(notice));
      });
    } catch (...) {
      responder.reject(thrown_text(), std::exchange(store.notice, std::nullopt).value_or(""));
    }
  };
  if (message.store_turn) {
    message.store_turn->enqueue(std::move(job));
  } else {
    context.store.enqueue(std::move(job));
  }
}

// An export answered with its path, remembered so that "open_export_file" may open it.
Result<std::string> remembered(CommandContext& context, Result<std::string> path) {
  if (path) context.exports.remember(*path);
  return path;
}

// The answer of a PDF export: the file, and the characters of the invoice that its fonts cannot
// draw (printed as "?"), each once, which the page names in its warning.
struct InvoicePdfAnswer {
  std::string path;
  std::vector<std::string> undrawable_characters;
};

void write_json(json::Writer& w, const InvoicePdfAnswer& answer) {
  static const json::Fields<InvoicePdfAnswer> fields = {
      {"path", &InvoicePdfAnswer::path},
      {"undrawableCharacters", &InvoicePdfAnswer::undrawable_characters},
  };
  json::write_record(w, answer, fields);
}

}  // namespace

// The settings as stored, with the invoice number the next new invoice will really get: the
// counter alone may name a number a record already holds (settings that started again, a
// restored ledger, a number typed into the settings), and numbering goes on past those.
void command_get_config(CommandContext& context, const CommandMessage& message) {
  run_on_store(context, message, [](DataStore& store) {
    ConfigPublic view = get_config();
    view.next_invoice_number = upcoming_invoice_number(view, store.data.invoices);
    return Result<ConfigPublic>(std::move(view));
  });
}

void command_get_clients(CommandContext& context, const CommandMessage& message) {
  run_on_store(context, message,
               [](DataStore& store) { return Result<std::vector<Client>>(clients(store)); });
}

void command_save_client(CommandContext& context, const CommandMessage& message) {
  auto client = CommandArgs(message).required<Client>("client");
  if (!client) return message.responder.reject(client.error());
  run_on_store(context, message, [&context, client = std::move(*client)](DataStore& store) mutable {
    return save_client(store, std::move(client), context.clock);
  });
}

void command_delete_client(CommandContext& context, const CommandMessage& message) {
  auto id = CommandArgs(message).required<std::string>("clientId");
  if (!id) return message.responder.reject(id.error());
  run_on_store(context, message,
               [id = std::move(*id)](DataStore& store) { return delete_client(store, id); });
}

void command_get_week_rows(CommandContext& context, const CommandMessage& message) {
  auto week = CommandArgs(message).required<std::string>("weekStart");
  if (!week) return message.responder.reject(week.error());
  run_on_store(context, message,
               [week = std::move(*week)](DataStore& store) { return Result<WeekRows>(get_week(store, week)); });
}

void command_save_week_rows(CommandContext& context, const CommandMessage& message) {
  const CommandArgs args(message);
  auto week = args.required<std::string>("weekStart");
  if (!week) return message.responder.reject(week.error());
  auto rows = args.required<WeekRows>("rows");
  if (!rows) return message.responder.reject(rows.error());
  run_on_store(context, message, [week = std::move(*week), rows = std::move(*rows)](DataStore& store) {
    return set_week(store, week, rows);
  });
}

void command_copy_last_week(CommandContext& context, const CommandMessage& message) {
  auto week = CommandArgs(message).required<std::string>("weekStart");
  if (!week) return message.responder.reject(week.error());
  run_on_store(context, message,
               [week = std::move(*week)](DataStore& store) { return copy_last_week(store, week); });
}

void command_get_burn_summaries(CommandContext& context, const CommandMessage& message) {
  auto reference = CommandArgs(message).required<std::string>("reference");
  if (!reference) return message.responder.reject(reference.error());
  run_on_store(context, message, [&context, reference = std::move(*reference)](DataStore& store) {
    return Result<std::vector<BurnSummary>>(burn_summaries(store, reference, context.clock));
  });
}

void command_get_monthly_invoices(CommandContext& context, const CommandMessage& message) {
  auto reference = CommandArgs(message).required<std::string>("reference");
  if (!reference) return message.responder.reject(reference.error());
  run_on_store(context, message, [&context, reference = std::move(*reference)](DataStore& store) {
    return sync_monthly_invoices(store, reference, context.clock);
  });
}

void command_get_invoice_months(CommandContext& context, const CommandMessage& message) {
  run_on_store(context, message,
               [](DataStore& store) { return Result<std::vector<std::string>>(invoice_months(store)); });
}

void command_reassign_invoice_number(CommandContext& context, const CommandMessage& message) {
  const CommandArgs args(message);
  auto client_id = args.required<std::string>("clientId");
  if (!client_id) return message.responder.reject(client_id.error());
  auto month = args.required<std::string>("month");
  if (!month) return message.responder.reject(month.error());
  run_on_store(context, message,
               [&context, client_id = std::move(*client_id), month = std::move(*month)](DataStore& store) {
                 return reassign_invoice_number(store, client_id, month, context.clock);
               });
}

void command_update_invoice_status(CommandContext& context, const CommandMessage& message) {
  const CommandArgs args(message);
  auto client_id = args.required<std::string>("clientId");
  if (!client_id) return message.responder.reject(client_id.error());
  auto month = args.required<std::string>("month");
  if (!month) return message.responder.reject(month.error());
  auto status = args.required<std::string>("status");
  if (!status) return message.responder.reject(status.error());
  auto amount_paid = args.optional<double>("amountPaid");
  if (!amount_paid) return message.responder.reject(amount_paid.error());
  auto locked = args.optional<bool>("locked");
  if (!locked) return message.responder.reject(locked.error());
  auto sent_at = args.optional<std::string>("sentAt");
  if (!sent_at) return message.responder.reject(sent_at.error());
  run_on_store(context, message,
               [&context, client_id = std::move(*client_id), month = std::move(*month), status = std::move(*status),
                amount_paid = *amount_paid, locked = *locked, sent_at = std::move(*sent_at)](DataStore& store) mutable {
                 return set_invoice_status(store, client_id, month, std::move(status), amount_paid, locked,
                                           std::move(sent_at), context.clock);
               });
}

void command_export_period_csv(CommandContext& context, const CommandMessage& message) {
  const CommandArgs args(message);
  auto reference = args.required<std::string>("reference");
  if (!reference) return message.responder.reject(reference.error());
  auto folder = args.optional<std::string>("exportFolder");
  if (!folder) return message.responder.reject(folder.error());
  run_on_store(context, message,
               [&context, reference = std::move(*reference), folder = std::move(*folder)](DataStore& store) {
                 return remembered(context, export_period_csv(store, reference, folder));
               });
}

void command_export_invoice_html(CommandContext& context, const CommandMessage& message) {
  const CommandArgs args(message);
  auto client_id = args.required<std::string>("clientId");
  if (!client_id) return message.responder.reject(client_id.error());
  auto month = args.required<std::string>("month");
  if (!month) return message.responder.reject(month.error());
  auto folder = args.optional<std::string>("exportFolder");
  if (!folder) return message.responder.reject(folder.error());
  auto auto_print = args.optional<bool>("autoPrint");
  if (!auto_print) return message.responder.reject(auto_print.error());
  run_on_store(context, message,
               [&context, client_id = std::move(*client_id), month = std::move(*month), folder = std::move(*folder),
                print = auto_print->value_or(false)](DataStore& store) {
                 return remembered(context,
                                   export_invoice_html(store, client_id, month, folder, print, context.clock));
               });
}

void command_export_invoice_pdf(CommandContext& context, const CommandMessage& message) {
  const CommandArgs args(message);
  auto client_id = args.required<std::string>("clientId");
  if (!client_id) return message.responder.reject(client_id.error());
  auto month = args.required<std::string>("month");
  if (!month) return message.responder.reject(month.error());
  auto folder = args.optional<std::string>("exportFolder");
  if (!folder) return message.responder.reject(folder.error());
  run_on_store(context, message,
               [&context, client_id = std::move(*client_id), month = std::move(*month),
                folder = std::move(*folder)](DataStore& store) {
                 UndrawableCharacters undrawable;
                 auto path = remembered(context, export_invoice_pdf(store, client_id, month, folder, context.clock,
                                                                    &undrawable));
                 if (!path) return Result<InvoicePdfAnswer>(path.take_error());
                 return Result<InvoicePdfAnswer>(InvoicePdfAnswer{std::move(*path), undrawable.texts()});
               });
}

void command_export_data_backup(CommandContext& context, const CommandMessage& message) {
  auto folder = CommandArgs(message).optional<std::string>("exportFolder");
  if (!folder) return message.responder.reject(folder.error());
  run_on_store(context, message, [&context, folder = std::move(*folder)](DataStore& store) {
    return remembered(context, export_data_backup(store, folder, context.clock));
  });
}

void command_restore_data_backup(CommandContext& context, const CommandMessage& message) {
  auto path = CommandArgs(message).required<std::string>("backupPath");
  if (!path) return message.responder.reject(path.error());
  run_on_store(context, message, [&context, path = std::move(*path)](DataStore& store) {
    return restore_data_backup(store, path, context.clock);
  });
}

}  // namespace tv
