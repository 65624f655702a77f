// The settings commands: the page's view of the settings, its display preferences, the end of
// the first-run setup, the logo check, and the settings save with its move of recorded hours.
#include <future>
#include <memory>

#include "lib/command_args.h"
#include "lib/command_result.h"
#include "lib/commands.h"
#include "retainer/branding/branding.h"
#include "retainer/ledger/week_start.h"
#include "retainer/settings/config.h"
#include "retainer/settings/config_defaults.h"
#include "retainer/settings/config_public.h"
#include "support/text.h"

namespace tv {

namespace {

struct SaveConfigArgs {
  bool check_updates = false;
  std::string consultant_name;
  std::string consultant_logo_path;
  std::string export_folder;
  std::string update_source_url;  // read for its type only: the stored address is kept
  std::string date_format;
  std::uint8_t week_start_day = 0;
  std::string currency_code;
  std::string currency_symbol;
  std::string consultant_address;
  std::string invoice_terms;
  std::string tax_label;
  double tax_rate = 0.0;
  std::string payment_instructions;
  std::string invoice_number_prefix;
  std::uint32_t next_invoice_number = 0;
};

// The two images of a chosen logo, or none when the logo was cleared.
struct LogoPaths {
  std::string logo;
  std::string icon;
  std::string invoice_logo;
};

Result<LogoPaths> prepare_logo(const std::string& sent_path) {
  LogoPaths paths;
  paths.logo = trim(sent_path);
  if (paths.logo.empty()) return paths;  // images of an earlier logo stay on disk
  auto assets = validate_and_prepare_branding(paths.logo, /*prepare=*/true);
  if (!assets) return assets.take_error();
  // A logo its check refuses gets no images written; storing it would point the settings at
  // files that do not exist (or at an earlier logo's).
  const auto& errors = assets->validation.errors;
  if (!errors.empty()) {
    std::string text;
    for (const auto& e : errors) {
      if (!text.empty()) text += ' ';
      text += e;
    }
    return fail(std::move(text));
  }
  paths.icon = assets->icon_path;
  paths.invoice_logo = assets->invoice_logo_path;
  return paths;
}

void apply(const SaveConfigArgs& a, const LogoPaths& logo, Config& c) {
  c.check_updates = a.check_updates;
  c.consultant_name = trim(a.consultant_name);
  c.consultant_logo_path = logo.logo;
  c.consultant_logo_icon_path = logo.icon;
  c.consultant_invoice_logo_path = logo.invoice_logo;
  c.export_folder = trim(a.export_folder);
  // A stored address is kept exactly as stored; only a blank one gets the default.
  if (is_blank(c.update_source_url)) c.update_source_url = default_update_source_url();
  c.date_format = normalize_date_format(a.date_format);
  c.week_start_day = normalize_week_start_day(a.week_start_day);
  c.currency_code = normalize_currency_code(a.currency_code);
  c.currency_symbol = normalize_currency_symbol(a.currency_symbol);
  c.consultant_address = trim(a.consultant_address);
  c.invoice_terms = trim(a.invoice_terms);
  if (c.invoice_terms.empty()) c.invoice_terms = default_invoice_terms();
  c.tax_label = trim(a.tax_label);
  if (c.tax_label.empty()) c.tax_label = default_tax_label();
  c.tax_rate = normalize_tax_rate(a.tax_rate);
  c.payment_instructions = trim(a.payment_instructions);
  c.invoice_number_prefix = normalize_invoice_number_prefix(a.invoice_number_prefix);
  c.next_invoice_number = normalize_next_invoice_number(a.next_invoice_number);
}

// Whether the settings save went through, for a move of hours queued before it was known.
// Settles as "not saved" if the command ends any other way, so the store never waits for ever.
class SaveOutcome {
 public:
  SaveOutcome() : future_(promise_.get_future().share()) {}
  ~SaveOutcome() {
    if (!settled_) promise_.set_value(false);
  }
  void settle(bool saved) {
    settled_ = true;
    promise_.set_value(saved);
  }
  std::shared_future<bool> future() const { return future_; }

 private:
  std::promise<bool> promise_;
  std::shared_future<bool> future_;
  bool settled_ = false;
};

}  // namespace

void command_get_config(CommandContext&, const CommandMessage& message) {
  message.responder.resolve(encode_command_result(get_config()));
}

void command_save_ui_prefs(CommandContext& context, const CommandMessage& message) {
  UiPrefs prefs;
  const CommandArgs args(message);
  const Status read = first_failure({
      args.required("compactView", prefs.compact_view),
      args.required("notesWrap", prefs.notes_wrap),
      args.required("burnCompact", prefs.burn_compact),
      args.required("clientTabs", prefs.client_tabs),
      args.required("activeClientId", prefs.active_client_id),
      args.required("autoSave", prefs.auto_save),
  });
  if (!read) return message.responder.reject(read.error());
  answer_result(message.responder, save_ui_prefs(prefs, context.clock));
}

void command_set_onboarding_completed(CommandContext& context, const CommandMessage& message) {
  answer_result(message.responder, set_onboarding_completed(context.clock));
}

void command_validate_branding_image(CommandContext&, const CommandMessage& message) {
  auto path = CommandArgs(message).required<std::string>("path");
  if (!path) return message.responder.reject(path.error());
  answer_result(message.responder, validate_branding_image(*path));
}

void command_save_config(CommandContext& context, const CommandMessage& message) {
  SaveConfigArgs a;
  const CommandArgs args(message);
  const Status read = first_failure({
      args.required("checkUpdates", a.check_updates),
      args.required("consultantName", a.consultant_name),
      args.required("consultantLogoPath", a.consultant_logo_path),
      args.required("exportFolder", a.export_folder),
      args.required("updateSourceUrl", a.update_source_url),
      args.required("dateFormat", a.date_format),
      args.required("weekStartDay", a.week_start_day),
      args.required("currencyCode", a.currency_code),
      args.required("currencySymbol", a.currency_symbol),
      args.required("consultantAddress", a.consultant_address),
      args.required("invoiceTerms", a.invoice_terms),
      args.required("taxLabel", a.tax_label),
      args.required("taxRate", a.tax_rate),
      args.required("paymentInstructions", a.payment_instructions),
      args.required("invoiceNumberPrefix", a.invoice_number_prefix),
      args.required("nextInvoiceNumber", a.next_invoice_number),
  });
  if (!read) return message.responder.reject(read.error());

  // The images are prepared before the settings lock is taken: a large logo takes seconds,
  // and the window's own preference saves wait for that lock.
  auto logo = prepare_logo(a.consultant_logo_path);
  if (!logo) return message.responder.reject(logo.error());

  const std::uint8_t new_day = normalize_week_start_day(a.week_start_day);
  bool day_changed = false;
  SaveOutcome outcome;
  const Responder responder = message.responder;
  const Status saved = update_settings(context.clock, [&](Config& config) -> Status {
    day_changed = config.week_start_day != new_day;
    apply(a, *logo, config);
    if (day_changed) {
      // The move takes its place in the store's queue while the settings lock is still held,
      // so two saves that change the first day move the hours in the order they saved the
      // settings. Queuing never waits, so this holds no lock against billing, which takes the
      // settings lock while it holds the store.
      context.store.enqueue([&context, responder, new_day, saved_settings = outcome.future()](Ledger& store) {
        if (!saved_settings.get()) return;  // the command already answered the save's error
        Status moved = migrate_week_start(store, new_day);
        context.workers.post([responder, moved] { answer_result(responder, moved); });
      });
    }
    return {};
  });
  outcome.settle(saved.ok());
  if (!saved) return responder.reject(saved.error());
  if (!day_changed) responder.resolve(std::string(kNullAnswer));
}

}  // namespace tv
