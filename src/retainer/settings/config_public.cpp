// The page's view of the settings (the record under the schema's page keys) and its two
// changes of its own: the display preferences and the end of the first-run setup.
#include "retainer/settings/config_public.h"

#include "retainer/settings/config_defaults.h"
#include "retainer/settings/settings_schema.h"

namespace tv {

void write_json(json::Writer& w, const ConfigPublic& in) {
  w.begin_object();
  for (const Setting& setting : kSettings) {
    w.key(setting.page_key);
    std::visit([&](auto member) { json::write_json(w, in.*member); }, setting.member);
  }
  w.end_object();
}

ConfigPublic public_view(const Config& config) { return {normalize_config(config)}; }

ConfigPublic get_config() { return public_view(Config::load()); }

Status save_ui_prefs(const Config& sent, const Clock& clock) {
  return update_settings(clock, [&](Config& c) -> Status {
    take_sent_settings(sent, PageSave::Preferences, c);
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
