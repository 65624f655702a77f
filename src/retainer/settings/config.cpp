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
#include "support/file_stamp.h"
#include "support/files.h"
#include "support/folders.h"
#include "support/save_lock.h"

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
constexpr std::string_view kChangedWhileSavingMessage =
    "The settings file {} was changed by another program while Tallyvane saved it; nothing was saved, try again";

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
// The settings file as the change under way loaded it (or as its last save wrote it).
thread_local FileStamp* t_settings_read = nullptr;

struct Loaded {
  Config config;
  // The settings file is there but could not be read or parsed, so a fallback was used.
  bool settings_file_unusable = false;
  // The settings file as it was read (no identity: there was none), so that a save can tell
  // whether another program wrote it meanwhile.
  FileStamp stamp;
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
  // Looked at before it is read: a file replaced in between then differs from the stamp.
  loaded.stamp.identity = file_identity(path);
  if (path_exists(path)) {
    if (auto text = read_text_file(path, kMaxSettingsFileBytes)) {
      loaded.stamp.digest = digest_of(*text);
      if (auto config = Config::deserialize(*text)) {
        loaded.config = normalize_config(std::move(*config));
        return loaded;
      }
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

// The settings file that a save writes: through a symbolic link, the file it leads to.
Result<std::string> settings_target() {
  const auto dir = config_dir();
  if (!dir) return fail(std::string(kNoConfigPathMessage));
  return save_target(join_path(*dir, kSettingsFileName));
}

// `read`, when given, is the settings file as the record in hand was loaded from it: the save
// is refused when another program has written it since (checked once the new file is written,
// just before the rename; saves of this program take turns under the settings' save lock).
Status write_settings(const Config& config, const Clock& clock, bool loaded_from_unusable_file,
                      FileStamp* read = nullptr) {
  if (!t_holds_settings_lock) return fail(std::string(kNotLockedMessage));
  // Saved through a symbolic link onto the file it leads to, so that the link stays.
  auto target = settings_target();
  if (!target) return target.take_error();
  const std::string& path = *target;

  const std::string text = json::to_pretty(normalize_config(config));
  // The record in hand came from a fallback, yet the file now reads: saving would put the
  // fallback over settings that are fine.
  if (loaded_from_unusable_file && is_regular_file(path) && settings_file_usable(path)) {
    return fail(std::string(kChangedWhileLoadingMessage));
  }
  if (auto kept = set_aside_unusable_settings(path, clock); !kept) return kept;
  // What was set aside was the file read: its place is empty now, and holds nothing to lose.
  const auto still_as_read = [&]() -> Status {
    if (!read || !path_exists(path) || (read->identity && holds_as_stamped(path, *read))) return {};
    return fail(fmt::format(kChangedWhileSavingMessage, path));
  };
  // A failed write names the file it could not write: through a link, the file the link leads to.
  if (auto written = write_file_atomic(path, text, still_as_read); !written) return written;
  // A second save in the same change finds the file as this one left it.
  if (read) *read = FileStamp{file_identity(path), digest_of(text)};
  return {};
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

Status Config::save(const Config& config, const Clock& clock) {
  return write_settings(config, clock, false, t_settings_read);
}

Result<Config> Config::deserialize(std::string_view text) {
  return json::parse_text<Config>(text);
}

Status update_settings(const Clock& clock, const std::function<Result<SettingsWrite>(Config&)>& change) {
  if (t_holds_settings_lock) return fail(std::string(kAlreadyLockedMessage));
  SettingsLockScope scope;
  // Other copies of the program change the settings in turns with this one, each from its load
  // to its rename, so that none loses another's change. A file that cannot be saved to is left
  // to the save to report.
  std::optional<SaveLock> turn;
  if (auto target = settings_target()) {
    auto taken = SaveLock::take(*target);
    if (!taken) return taken.take_error();
    turn.emplace(std::move(*taken));
  }
  Loaded loaded = load_settings();
  t_settings_read = &loaded.stamp;
  struct Forget {
    ~Forget() { t_settings_read = nullptr; }
  } forget;
  auto write = change(loaded.config);
  if (!write) return write.take_error();
  if (*write == SettingsWrite::Keep) return {};
  return write_settings(loaded.config, clock, loaded.settings_file_unusable, &loaded.stamp);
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
