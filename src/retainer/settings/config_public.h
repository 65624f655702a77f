// What the page sees of the settings (ConfigPublic, camelCase keys) and the two changes it makes
// on its own: the display preferences and the end of the first-run setup.
#pragma once

#include <cstdint>
#include <string>

#include "retainer/settings/config.h"
#include "support/clock.h"
#include "support/json.h"
#include "support/result.h"

namespace tv {

// The settings as sent to the page; written as one compact JSON object, never read back.
struct ConfigPublic {
  bool check_updates = false;
  std::string consultant_name;
  std::string consultant_logo_path;
  std::string consultant_logo_icon_path;
  std::string consultant_invoice_logo_path;
  std::string export_folder;
  std::string update_source_url;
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
  bool compact_view = false;
  bool notes_wrap = false;
  bool burn_compact = false;
  bool client_tabs = false;
  std::string active_client_id;
  bool auto_save = false;
  bool onboarding_completed = false;
  bool crash_reporting_enabled = false;
};

void write_json(json::Writer& w, const ConfigPublic& in);

// The view of one loaded Config; the values with a canonical form pass through it once more.
ConfigPublic public_view(const Config& config);

// The settings as they stand, for the page. Never fails.
ConfigPublic get_config();

// The page's display preferences; all six are replaced on every save.
struct UiPrefs {
  bool compact_view = false;
  bool notes_wrap = false;
  bool burn_compact = false;
  bool client_tabs = false;
  std::string active_client_id;
  bool auto_save = false;
};

// Stores the six preferences (the client id trimmed) and keeps every other setting.
Status save_ui_prefs(const UiPrefs& prefs, const Clock& clock);

// Records that the first-run setup was finished or skipped; saves even when already recorded.
Status set_onboarding_completed(const Clock& clock);

}  // namespace tv
