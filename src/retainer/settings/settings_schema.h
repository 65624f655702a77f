// The settings schema: every setting once, with its key in the settings file, its key on the
// page and what the page's two saves do with it. The settings file's reader and writer, the
// page's view and the save commands' arguments all walk this one table, in its order: the key
// order of the file and of the view, and the order in which the commands read (and name the
// first bad one of) their arguments. The rules that bring a value into canonical form are not
// here but in normalize_config, since some of them read two settings at once.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "retainer/settings/config.h"

namespace tv {

// Which of the page's saves sends a setting.
enum class PageSave : std::uint8_t {
  None,         // never sent: made from another setting, or set by a change of its own
  Settings,     // the settings form (save_config)
  Preferences,  // the display preferences (save_ui_prefs)
};

// What a save does with the value sent; normalize_config's rules follow it in every case.
enum class Sent : std::uint8_t {
  Stored,   // stored as sent
  Trimmed,  // stored without the white space around it
  Checked,  // read for its type only: the stored value stays
};

using SettingMember =
    std::variant<bool Config::*, std::string Config::*, std::uint8_t Config::*, std::uint32_t Config::*,
                 double Config::*>;

struct Setting {
  std::string_view file_key;
  std::string_view page_key;
  SettingMember member;
  PageSave save = PageSave::None;
  Sent sent = Sent::Stored;
};

inline constexpr auto kSettings = std::to_array<Setting>({
    {"check_updates", "checkUpdates", &Config::check_updates, PageSave::Settings},
    {"consultant_name", "consultantName", &Config::consultant_name, PageSave::Settings, Sent::Trimmed},
    // The two images are made from the chosen logo by the save itself.
    {"consultant_logo_path", "consultantLogoPath", &Config::consultant_logo_path, PageSave::Settings, Sent::Trimmed},
    {"consultant_logo_icon_path", "consultantLogoIconPath", &Config::consultant_logo_icon_path},
    {"consultant_invoice_logo_path", "consultantInvoiceLogoPath", &Config::consultant_invoice_logo_path},
    {"export_folder", "exportFolder", &Config::export_folder, PageSave::Settings, Sent::Trimmed},
    {"update_source_url", "updateSourceUrl", &Config::update_source_url, PageSave::Settings, Sent::Checked},
    {"date_format", "dateFormat", &Config::date_format, PageSave::Settings},
    {"week_start_day", "weekStartDay", &Config::week_start_day, PageSave::Settings},
    {"currency_code", "currencyCode", &Config::currency_code, PageSave::Settings},
    {"currency_symbol", "currencySymbol", &Config::currency_symbol, PageSave::Settings},
    {"consultant_address", "consultantAddress", &Config::consultant_address, PageSave::Settings, Sent::Trimmed},
    {"invoice_terms", "invoiceTerms", &Config::invoice_terms, PageSave::Settings, Sent::Trimmed},
    {"tax_label", "taxLabel", &Config::tax_label, PageSave::Settings, Sent::Trimmed},
    {"tax_rate", "taxRate", &Config::tax_rate, PageSave::Settings},
    {"payment_instructions", "paymentInstructions", &Config::payment_instructions, PageSave::Settings,
     Sent::Trimmed},
    {"invoice_number_prefix", "invoiceNumberPrefix", &Config::invoice_number_prefix, PageSave::Settings},
    {"next_invoice_number", "nextInvoiceNumber", &Config::next_invoice_number, PageSave::Settings},
    {"compact_view", "compactView", &Config::compact_view, PageSave::Preferences},
    {"notes_wrap", "notesWrap", &Config::notes_wrap, PageSave::Preferences},
    {"burn_compact", "burnCompact", &Config::burn_compact, PageSave::Preferences},
    {"client_tabs", "clientTabs", &Config::client_tabs, PageSave::Preferences},
    {"active_client_id", "activeClientId", &Config::active_client_id, PageSave::Preferences, Sent::Trimmed},
    {"auto_save", "autoSave", &Config::auto_save, PageSave::Preferences},
    {"onboarding_completed", "onboardingCompleted", &Config::onboarding_completed},
    {"crash_reporting_enabled", "crashReportingEnabled", &Config::crash_reporting_enabled},
});

// Copies the settings that `save` sends from `sent` over `into`, each as its row says; every
// other setting of `into` stays.
void take_sent_settings(const Config& sent, PageSave save, Config& into);

}  // namespace tv
