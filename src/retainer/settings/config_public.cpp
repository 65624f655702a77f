// The page's view of the settings and its preference changes.
#include "retainer/settings/config_public.h"

#include "retainer/settings/config_defaults.h"
#include "support/text.h"

namespace tv {
namespace {

const json::Fields<ConfigPublic>& public_fields() {
  static const json::Fields<ConfigPublic> fields{
      {"checkUpdates", &ConfigPublic::check_updates},
      {"consultantName", &ConfigPublic::consultant_name},
      {"consultantLogoPath", &ConfigPublic::consultant_logo_path},
      {"consultantLogoIconPath", &ConfigPublic::consultant_logo_icon_path},
      {"consultantInvoiceLogoPath", &ConfigPublic::consultant_invoice_logo_path},
      {"exportFolder", &ConfigPublic::export_folder},
      {"updateSourceUrl", &ConfigPublic::update_source_url},
      {"dateFormat", &ConfigPublic::date_format},
      {"weekStartDay", &ConfigPublic::week_start_day},
      {"currencyCode", &ConfigPublic::currency_code},
      {"currencySymbol", &ConfigPublic::currency_symbol},
      {"consultantAddress", &ConfigPublic::consultant_address},
      {"invoiceTerms", &ConfigPublic::invoice_terms},
      {"taxLabel", &ConfigPublic::tax_label},
      {"taxRate", &ConfigPublic::tax_rate},
      {"paymentInstructions", &ConfigPublic::payment_instructions},
      {"invoiceNumberPrefix", &ConfigPublic::invoice_number_prefix},
      {"nextInvoiceNumber", &ConfigPublic::next_invoice_number},
      {"compactView", &ConfigPublic::compact_view},
      {"notesWrap", &ConfigPublic::notes_wrap},
      {"burnCompact", &ConfigPublic::burn_compact},
      {"clientTabs", &ConfigPublic::client_tabs},
      {"activeClientId", &ConfigPublic::active_client_id},
      {"autoSave", &ConfigPublic::auto_save},
      {"onboardingCompleted", &ConfigPublic::onboarding_completed},
      {"crashReportingEnabled", &ConfigPublic::crash_reporting_enabled},
  };
  return fields;
}

}  // namespace

void write_json(json::Writer& w, const ConfigPublic& in) { json::write_record(w, in, public_fields()); }

ConfigPublic public_view(const Config& c) {
  ConfigPublic p;
  p.check_updates = c.check_updates;
  p.consultant_name = c.consultant_name;
  p.consultant_logo_path = c.consultant_logo_path;
  p.consultant_logo_icon_path = c.consultant_logo_icon_path;
  p.consultant_invoice_logo_path = c.consultant_invoice_logo_path;
  p.export_folder = c.export_folder;
  p.update_source_url = c.update_source_url;
  p.date_format = normalize_date_format(c.date_format);
  p.week_start_day = normalize_week_start_day(c.week_start_day);
  p.currency_code = normalize_currency_code(c.currency_code);
  // The one value that can differ from the loaded one: a symbol cut to four characters that
  // ended in white space goes out without it.
  p.currency_symbol = normalize_currency_symbol(c.currency_symbol);
  p.consultant_address = c.consultant_address;
  p.invoice_terms = is_blank(c.invoice_terms) ? default_invoice_terms() : c.invoice_terms;
  p.tax_label = is_blank(c.tax_label) ? default_tax_label() : c.tax_label;
  p.tax_rate = normalize_tax_rate(c.tax_rate);
  p.payment_instructions = c.payment_instructions;
  p.invoice_number_prefix = normalize_invoice_number_prefix(c.invoice_number_prefix);
  p.next_invoice_number = normalize_next_invoice_number(c.next_invoice_number);
  p.compact_view = c.compact_view;
  p.notes_wrap = c.notes_wrap;
  p.burn_compact = c.burn_compact;
  p.client_tabs = c.client_tabs;
  p.active_client_id = c.active_client_id;
  p.auto_save = c.auto_save;
  p.onboarding_completed = c.onboarding_completed;
  p.crash_reporting_enabled = c.crash_reporting_enabled;
  return p;
}

ConfigPublic get_config() { return public_view(Config::load()); }

Status save_ui_prefs(const UiPrefs& prefs, const Clock& clock) {
  return update_settings(clock, [&](Config& c) -> Status {
    c.compact_view = prefs.compact_view;
    c.notes_wrap = prefs.notes_wrap;
    c.burn_compact = prefs.burn_compact;
    c.client_tabs = prefs.client_tabs;
    c.active_client_id = trim(prefs.active_client_id);
    c.auto_save = prefs.auto_save;
    return {};
  });
}

Status set_onboarding_completed(const Clock& clock) {
  return update_settings(clock, [](Config& c) -> Status {
    c.onboarding_completed = true;
    return {};
  });
}

}  // namespace tv
