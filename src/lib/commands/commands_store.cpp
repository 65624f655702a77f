// The store commands: each reads its arguments, then queues exactly one store operation in its
// turn. A value is encoded on a worker once the store is released, so a long list never holds
// up the next command; an outcome without a value (a save's success or error) is answered from
// the turn itself.
#include <exception>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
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
      if constexpr (std::is_same_v<decltype(outcome), Status>) {
        answer_result(responder, outcome, std::move(notice));
      } else {
        context.workers.post([responder, outcome = std::move(outcome), notice = std::move(notice)]() mutable {
          answer_result(responder, outcome, std::move(notice));
        });
      }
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

// The same with the command's arguments as read_args answered them: `op` takes the store, then
// each argument in order.
template <class... Args, class Op>
void run_on_store(CommandContext& context, const CommandMessage& message, std::tuple<Args...> args, Op op) {
  run_on_store(context, message, [args = std::move(args), op = std::move(op)](DataStore& store) mutable {
    return std::apply([&](Args&... values) { return op(store, values...); }, args);
  });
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
  auto args = read_args<Client>(message, "client");
  if (!args) return message.responder.reject(args.error());
  run_on_store(context, message, std::move(*args), [&context](DataStore& store, Client& client) {
    return save_client(store, std::move(client), context.clock);
  });
}

void command_delete_client(CommandContext& context, const CommandMessage& message) {
  auto args = read_args<std::string>(message, "clientId");
  if (!args) return message.responder.reject(args.error());
  run_on_store(context, message, std::move(*args),
               [](DataStore& store, const std::string& id) { return delete_client(store, id); });
}

void command_get_week_rows(CommandContext& context, const CommandMessage& message) {
  auto args = read_args<std::string>(message, "weekStart");
  if (!args) return message.responder.reject(args.error());
  run_on_store(context, message, std::move(*args),
               [](DataStore& store, const std::string& week) { return Result<WeekRows>(get_week(store, week)); });
}

void command_save_week_rows(CommandContext& context, const CommandMessage& message) {
  auto args = read_args<std::string, WeekRows>(message, "weekStart", "rows");
  if (!args) return message.responder.reject(args.error());
  run_on_store(context, message, std::move(*args), [](DataStore& store, const std::string& week, const WeekRows& rows) {
    return set_week(store, week, rows);
  });
}

void command_copy_last_week(CommandContext& context, const CommandMessage& message) {
  auto args = read_args<std::string>(message, "weekStart");
  if (!args) return message.responder.reject(args.error());
  run_on_store(context, message, std::move(*args),
               [](DataStore& store, const std::string& week) { return copy_last_week(store, week); });
}

void command_get_burn_summaries(CommandContext& context, const CommandMessage& message) {
  auto args = read_args<std::string>(message, "reference");
  if (!args) return message.responder.reject(args.error());
  run_on_store(context, message, std::move(*args), [&context](DataStore& store, const std::string& reference) {
    return Result<std::vector<BurnSummary>>(burn_summaries(store, reference, context.clock));
  });
}

void command_get_monthly_invoices(CommandContext& context, const CommandMessage& message) {
  auto args = read_args<std::string>(message, "reference");
  if (!args) return message.responder.reject(args.error());
  run_on_store(context, message, std::move(*args), [&context](DataStore& store, const std::string& reference) {
    return sync_monthly_invoices(store, reference, context.clock);
  });
}

void command_get_invoice_months(CommandContext& context, const CommandMessage& message) {
  run_on_store(context, message,
               [](DataStore& store) { return Result<std::vector<std::string>>(invoice_months(store)); });
}

void command_reassign_invoice_number(CommandContext& context, const CommandMessage& message) {
  auto args = read_args<std::string, std::string>(message, "clientId", "month");
  if (!args) return message.responder.reject(args.error());
  run_on_store(context, message, std::move(*args),
               [&context](DataStore& store, const std::string& client_id, const std::string& month) {
                 return reassign_invoice_number(store, client_id, month, context.clock);
               });
}

void command_update_invoice_status(CommandContext& context, const CommandMessage& message) {
  auto args = read_args<std::string, std::string, std::string, std::optional<double>, std::optional<bool>,
                        std::optional<std::string>>(message, "clientId", "month", "status", "amountPaid", "locked",
                                                    "sentAt");
  if (!args) return message.responder.reject(args.error());
  run_on_store(context, message, std::move(*args),
               [&context](DataStore& store, const std::string& client_id, const std::string& month, std::string& status,
                          std::optional<double> amount_paid, std::optional<bool> locked,
                          std::optional<std::string>& sent_at) {
                 return set_invoice_status(store, client_id, month, std::move(status), amount_paid, locked,
                                           std::move(sent_at), context.clock);
               });
}

void command_export_period_csv(CommandContext& context, const CommandMessage& message) {
  auto args = read_args<std::string, std::optional<std::string>>(message, "reference", "exportFolder");
  if (!args) return message.responder.reject(args.error());
  run_on_store(context, message, std::move(*args),
               [&context](DataStore& store, const std::string& reference, const std::optional<std::string>& folder) {
                 return remembered(context, export_period_csv(store, Config::load(), reference, folder));
               });
}

void command_export_invoice_html(CommandContext& context, const CommandMessage& message) {
  auto args = read_args<std::string, std::string, std::optional<std::string>, std::optional<bool>>(
      message, "clientId", "month", "exportFolder", "autoPrint");
  if (!args) return message.responder.reject(args.error());
  run_on_store(context, message, std::move(*args),
               [&context](DataStore& store, const std::string& client_id, const std::string& month,
                          const std::optional<std::string>& folder, std::optional<bool> auto_print) {
                 return remembered(context, export_invoice_html(store, Config::load(), client_id, month, folder,
                                                                auto_print.value_or(false), context.clock));
               });
}

void command_export_invoice_pdf(CommandContext& context, const CommandMessage& message) {
  auto args = read_args<std::string, std::string, std::optional<std::string>>(message, "clientId", "month",
                                                                                "exportFolder");
  if (!args) return message.responder.reject(args.error());
  run_on_store(context, message, std::move(*args),
               [&context](DataStore& store, const std::string& client_id, const std::string& month,
                          const std::optional<std::string>& folder) {
                 UndrawableCharacters undrawable;
                 auto path = remembered(context, export_invoice_pdf(store, Config::load(), client_id, month, folder,
                                                                    context.clock, &undrawable));
                 if (!path) return Result<InvoicePdfAnswer>(path.take_error());
                 return Result<InvoicePdfAnswer>(InvoicePdfAnswer{std::move(*path), undrawable.texts()});
               });
}

void command_export_data_backup(CommandContext& context, const CommandMessage& message) {
  auto args = read_args<std::optional<std::string>>(message, "exportFolder");
  if (!args) return message.responder.reject(args.error());
  run_on_store(context, message, std::move(*args), [&context](DataStore& store, const std::optional<std::string>& folder) {
    return remembered(context, export_data_backup(store, Config::load(), folder, context.clock));
  });
}

void command_restore_data_backup(CommandContext& context, const CommandMessage& message) {
  auto args = read_args<std::string>(message, "backupPath");
  if (!args) return message.responder.reject(args.error());
  run_on_store(context, message, std::move(*args), [&context](DataStore& store, const std::string& path) {
    return restore_data_backup(store, Config::load(), path, context.clock);
  });
}

}  // namespace tv
