// The settings file: its JSON form (the schema's file keys), the load chain (settings file,
// older file, defaults), the atomic save that never destroys settings it could not read, and
// the settings lock.
#include "retainer/settings/config.h"

#include <mutex>

#include <fmt/format.h>

#include "retainer/settings/config_defaults.h"
#include "retainer/settings/config_legacy.h"
#include "retainer/settings/settings_schema.h"
#include "support/dates.h"
#include "support/files.h"
#include "support/folders.h"

namespace tv {
namespace {

constexpr std::string_view kAppFolderName = "tallyvane";

constexpr std::string_view kNotLockedMessage = "The settings can only be saved while they are locked";
constexpr std::string_view kAlreadyLockedMessage = "The settings are already being changed";
constexpr std::string_view kCannotSetAsideMessage = "Cannot set aside the unreadable settings file {}: {}";
constexpr std::string_view kUnusableAtStartMessage =
    "The settings file {} could not be read ({}). It is kept as it is, and set aside as {}.unreadable-<date and time> "
    "when the settings are next saved. Until the settings are saved, Tallyvane uses {}.";
constexpr std::string_view kNotAFileAtStartMessage =
    "The settings file {} cannot be used: {}. Tallyvane uses {} and cannot save the settings until it is moved out "
    "of the way.";
constexpr std::string_view kDefaultsInUse = "the default settings";
constexpr std::string_view kLegacyInUse = "the settings of {} over the defaults";
constexpr std::string_view kLinkToNothingMessage =
    "The settings file {}. Tallyvane uses the default settings and will not save them until the link leads to its file.";
constexpr std::string_view kChangedWhileLoadingMessage =
    "The settings file could not be read a moment ago and now can; nothing was saved, try again";

// The settings file's fields, in the schema's order.
const json::Fields<Config>& config_fields() {
  static const json::Fields<Config> fields = [] {
    json::Fields<Config> table;
    table.reserve(kSettings.size());
    for (const Setting& setting : kSettings) {
      std::visit([&](auto member) { table.emplace_back(setting.file_key, member); }, setting.member);
    }
    return table;
  }();
  return fields;
}

// The settings lock. The flag lets a save check that its thread holds the lock, and turns a
// nested change (which would deadlock, or lose the inner change) into an error.
std::mutex& settings_mutex() {
  static std::mutex m;
  return m;
}
thread_local bool t_holds_settings_lock = false;

struct Loaded {
  Config config;
  // The settings file is there but could not be read or parsed, so a fallback was used.
  bool settings_file_unusable = false;
};

// Why the settings file at `path` cannot be used, or nothing when it can.
std::optional<std::string> settings_file_problem(const std::string& path) {
  auto text = read_text_file(path, kMaxSettingsFileBytes);
  if (!text) return text.error();
  auto config = Config::deserialize(*text);
  if (!config) return config.error();
  return std::nullopt;
}

bool settings_file_usable(const std::string& path) { return !settings_file_problem(path); }

Loaded load_settings() {
  const auto dir = config_dir();
  if (!dir) return {default_config(), false};

  Loaded loaded;
  const std::string path = join_path(*dir, kSettingsFileName);
  if (path_exists(path)) {
    if (auto text = read_text_file(path, kMaxSettingsFileBytes)) {
      if (auto config = Config::deserialize(*text)) return {normalize_config(std::move(*config)), false};
    }
    loaded.settings_file_unusable = true;
  }

  const std::string legacy_path = join_path(*dir, kLegacySettingsFileName);
  if (path_exists(legacy_path)) {
    auto text = read_text_file(legacy_path, kMaxSettingsFileBytes);
    Config config = default_config();
    apply_legacy_settings(text ? std::string_view(*text) : std::string_view{}, config);
    loaded.config = normalize_config(std::move(config));
    return loaded;
  }
  loaded.config = default_config();
  return loaded;
}

// A settings file that is there but unusable is renamed to
// "tallyvane_config.json.unreadable-<UTC time>" (with "-2", "-3"... when that name is taken)
// just before a save takes its place, so hand-edited settings with one typo are never lost. A
// file that cannot be renamed stops the save. Anything that is not a regular file (a folder, a
// FIFO, a device) is never set aside or replaced: the atomic write refuses it, naming it.
Status set_aside_unusable_settings(const std::string& path, const Clock& clock) {
  if (!is_regular_file(path) || settings_file_usable(path)) return {};
  auto aside = set_aside_unreadable(path, clock.now());
  if (!aside) return fail(fmt::format(kCannotSetAsideMessage, path, aside.error()));
  return {};
}

Status write_settings(const Config& config, const Clock& clock, bool loaded_from_unusable_file) {
  if (!t_holds_settings_lock) return fail(std::string(kNotLockedMessage));
  const auto dir = config_dir();
  if (!dir) return fail(std::string(kNoConfigPathMessage));
  const std::string link = join_path(*dir, kSettingsFileName);
  // Saved through a symbolic link onto the file it leads to, so that the link stays.
  auto target = save_target(link);
  if (!target) return target.take_error();
  const std::string& path = *target;

  const std::string text = json::to_pretty(normalize_config(config));
  // The record in hand came from a fallback, yet the file now reads: saving would put the
  // fallback over settings that are fine.
  if (loaded_from_unusable_file && is_regular_file(path) && settings_file_usable(path)) {
    return fail(std::string(kChangedWhileLoadingMessage));
  }
  if (auto kept = set_aside_unusable_settings(path, clock); !kept) return kept;
  // A failed write names the file it could not write: through a link, the file the link leads to.
  return write_file_atomic(path, text);
}

// Holds the settings lock for one scope and marks the thread as its holder.
class SettingsLockScope {
 public:
  SettingsLockScope() : lock_(settings_mutex()) { t_holds_settings_lock = true; }
  ~SettingsLockScope() { t_holds_settings_lock = false; }
  SettingsLockScope(const SettingsLockScope&) = delete;
  SettingsLockScope& operator=(const SettingsLockScope&) = delete;

 private:
  std::lock_guard<std::mutex> lock_;
};

}  // namespace

Status read_json(json::Source& src, Config& out) { return json::read_record(src, out, "Config", config_fields()); }

void write_json(json::Writer& w, const Config& in) { json::write_record(w, in, config_fields()); }

std::optional<std::string> config_dir() {
  const auto base = config_folder();
  if (!base) return std::nullopt;
  std::string dir = join_path(*base, kAppFolderName);
  (void)create_folders(dir);  // a folder that cannot be made shows up as a failed save
  return dir;
}

Config Config::load() { return load_settings().config; }

std::optional<std::string> settings_problem_at_start() {
  const auto dir = config_dir();
  if (!dir) return std::nullopt;
  const std::string path = join_path(*dir, kSettingsFileName);
  auto target = save_target(path);
  if (!target) return fmt::format(kLinkToNothingMessage, target.error());
  if (!path_exists(path)) return std::nullopt;
  const auto not_a_file = not_a_file_reason(path);
  auto problem = not_a_file ? not_a_file : settings_file_problem(path);
  if (!problem) return std::nullopt;
  const std::string legacy_path = join_path(*dir, kLegacySettingsFileName);
  const std::string in_use =
      path_exists(legacy_path) ? fmt::format(kLegacyInUse, legacy_path) : std::string(kDefaultsInUse);
  // A folder, FIFO or device is neither set aside nor replaced: every save is refused instead.
  if (not_a_file) return fmt::format(kNotAFileAtStartMessage, path, *not_a_file, in_use);
  return fmt::format(kUnusableAtStartMessage, path, *problem, *target, in_use);
}

Status Config::save(const Config& config, const Clock& clock) { return write_settings(config, clock, false); }

Result<Config> Config::deserialize(std::string_view text) {
  return json::parse_text<Config>(text);
}

Status update_settings(const Clock& clock, const std::function<Result<SettingsWrite>(Config&)>& change) {
  if (t_holds_settings_lock) return fail(std::string(kAlreadyLockedMessage));
  SettingsLockScope scope;
  Loaded loaded = load_settings();
  auto write = change(loaded.config);
  if (!write) return write.take_error();
  if (*write == SettingsWrite::Keep) return {};
  return write_settings(loaded.config, clock, loaded.settings_file_unusable);
}

Status take_back_settings(const Clock& clock, const Config& before, const Config& changed) {
  // What a load gives after `changed` was saved: the save normalises it, and so does the load.
  const Config saved = normalize_config(normalize_config(changed));
  return update_settings(clock, [&](Config& current) -> Result<SettingsWrite> {
    bool any = false;
    for (const Setting& setting : kSettings) {
      std::visit(
          [&](auto member) {
            if (saved.*member == before.*member || current.*member != saved.*member) return;
            current.*member = before.*member;
            any = true;
          },
          setting.member);
    }
    return any ? SettingsWrite::Save : SettingsWrite::Keep;
  });
}

Status update_settings(const Clock& clock, const std::function<Status(Config&)>& change) {
  return update_settings(clock, [&](Config& config) -> Result<SettingsWrite> {
    if (auto changed = change(config); !changed) return changed.take_error();
    return SettingsWrite::Save;
  });
}

}  // namespace tv
