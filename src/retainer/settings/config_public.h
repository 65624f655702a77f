// What the page sees of the settings (ConfigPublic: the record under the schema's page keys) and
// the two changes it makes on its own: the display preferences and the end of the first-run setup.
#pragma once

#include "retainer/settings/config.h"
#include "support/clock.h"
#include "support/json/json.h"
#include "support/result.h"

namespace tv {

// The settings as sent to the page: the record itself, written under the schema's page keys as
// one compact JSON object, never read back.
struct ConfigPublic : Config {};

void write_json(json::Writer& w, const ConfigPublic& in);

// The view of one loaded Config: the record as the next save stores it, so it takes
// normalize_config's pass once more. Only the currency symbol can show that pass: a symbol cut
// to four characters that ends in white space goes out without it.
ConfigPublic public_view(const Config& config);

// The settings as they stand, for the page. Never fails.
ConfigPublic get_config();

// Stores the display preferences of `sent` (the settings the schema marks PageSave::Preferences;
// all are replaced on every save, the client id trimmed) and keeps every other setting.
Status save_ui_prefs(const Config& sent, const Clock& clock);

// Records that the first-run setup was finished or skipped; saves even when already recorded.
Status set_onboarding_completed(const Clock& clock);

}  // namespace tv
