// The settings record, its JSON settings file and the settings lock. The settings are never
// held in memory: every reader calls Config::load, and every change goes through
// update_settings, which loads, changes and saves under one process-wide lock.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "support/clock.h"
#include "support/json/json.h"
#include "support/result.h"

namespace tv {

// The member initialisers are the empty values a settings file without keys yields, not the
// settings of a first start (those are default_config()).
struct Config {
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

  bool operator==(const Config&) const = default;

  // The settings as they stand: the settings file, else the older key=value file over the
  // defaults, else the defaults; always canonical. Never fails and writes nothing but the
  // settings folder. Takes no lock: a save replaces the file with one rename.
  static Config load();

  // Writes a normalised copy of `config` through a temporary file and a rename. Only
  // update_settings may call it (it fails when the calling thread does not hold the settings
  // lock). A settings file that is there but unusable is first renamed aside (see
  // set_aside_unusable_settings), so a save never destroys settings it could not read. A
  // symbolic link is saved through onto its file; a link to nothing, and anything that is not a
  // file (a folder, a FIFO, a device), is never replaced. A failure names the file.
  static Status save(const Config& config, const Clock& clock);

  // Reads the settings file's text; not normalised. Only Config::load looks at the failure.
  static Result<Config> deserialize(std::string_view text);
};

Status read_json(json::Source& src, Config& out);
void write_json(json::Writer& w, const Config& in);

// The folder "tallyvane" in the user's configuration folder, created when missing (a failure
// to create it is left to the file operations that follow); nothing when there is no such
// folder.
std::optional<std::string> config_dir();

inline constexpr std::string_view kSettingsFileName = "tallyvane_config.json";
inline constexpr std::string_view kLegacySettingsFileName = "tallyvane.conf";
inline constexpr std::string_view kNoConfigPathMessage = "Cannot determine config path";
// The largest settings file (or older key=value file) that is read; a real one holds a few KB.
inline constexpr std::uint64_t kMaxSettingsFileBytes = std::uint64_t{16} << 20;

// What the user must learn at start-up about the settings file: it is there but unusable (kept,
// defaults in use until the settings are saved), it is no file (a folder, a FIFO, a device, or
// a link to one: never saved over), or it is a link to nothing. Nothing when the file reads or
// is missing. Writes nothing.
std::optional<std::string> settings_problem_at_start();

// Loads the settings, lets `change` edit them and saves them, all under the settings lock, so
// no two changes of the settings overlap and none is lost. When `change` fails, nothing is
// saved and its error is answered; otherwise the answer of Config::save.
//
//   update_settings(clock, [&](Config& c) -> Status {
//     c.onboarding_completed = true;
//     return {};
//   });
//
// Lock order: a caller may hold the store's lock; `change` must take no other lock and must
// not call update_settings again (that fails at once instead of deadlocking).
Status update_settings(const Clock& clock, const std::function<Status(Config&)>& change);

// What a change that may find nothing to store asks for once it has run.
enum class SettingsWrite {
  Save,  // write the changed record
  Keep,  // leave the settings file exactly as it is
};

// The same, for a change that decides by itself whether to save (invoice numbering saves only
// when it handed a number out).
Status update_settings(const Clock& clock, const std::function<Result<SettingsWrite>(Config&)>& change);

// Takes back a change of the settings that was saved but whose other half failed (the move of
// the recorded hours): under the settings lock, every setting that `changed` (the record the
// change saved) holds apart from `before` (the record it loaded) gets its value from `before`
// again, unless it no longer holds the value the change saved: what another change of the
// settings stored since stays. Writes nothing when nothing is to be taken back.
Status take_back_settings(const Clock& clock, const Config& before, const Config& changed);

}  // namespace tv
