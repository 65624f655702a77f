// The settings file: its JSON form, the load chain (settings file, older file, defaults), the
// atomic save that never destroys settings it could not read, and the settings lock.
#include "retainer/config.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include <fmt/format.h>

#include "retainer/config_defaults.h"
#include "retainer/config_legacy.h"
#include "support/dates.h"
#include "support/files.h"
#include "support/folders.h"

namespace tv {
namespace {

constexpr std::string_view kAppFolderName = "tallyvane";
constexpr std::string_view kUnusableCopyInfix = ".unreadable-";
constexpr int kMaxCopiesPerSecond = 1000;

constexpr std::string_view kNotLockedMessage = "The settings can only be saved while they are locked";
constexpr std::string_view kAlreadyLockedMessage = "The settings are already being changed";
constexpr std::string_view kCannotKeepCopyMessage = "Cannot keep a copy of the unreadable settings file {}: {}";
constexpr std::string_view kChangedWhileLoadingMessage =
    "The settings file could not be read a moment ago and now can; nothing was saved, try again";

const json::Fields<Config>& config_fields() {
  static const json::Fields<Config> fields{
      {"check_updates", &Config::check_updates},
      {"consultant_name", &Config::consultant_name},
      {"consultant_logo_path", &Config::consultant_logo_path},
      {"consultant_logo_icon_path", &Config::consultant_logo_icon_path},
      {"consultant_invoice_logo_path", &Config::consultant_invoice_logo_path},
      {"export_folder", &Config::export_folder},
      {"update_source_url", &Config::update_source_url},
      {"date_format", &Config::date_format},
      {"week_start_day", &Config::week_start_day},
      {"currency_code", &Config::currency_code},
      {"currency_symbol", &Config::currency_symbol},
      {"consultant_address", &Config::consultant_address},
      {"invoice_terms", &Config::invoice_terms},
      {"tax_label", &Config::tax_label},
      {"tax_rate", &Config::tax_rate},
      {"payment_instructions", &Config::payment_instructions},
      {"invoice_number_prefix", &Config::invoice_number_prefix},
      {"next_invoice_number", &Config::next_invoice_number},
      {"compact_view", &Config::compact_view},
      {"notes_wrap", &Config::notes_wrap},
      {"burn_compact", &Config::burn_compact},
      {"client_tabs", &Config::client_tabs},
      {"active_client_id", &Config::active_client_id},
      {"auto_save", &Config::auto_save},
      {"onboarding_completed", &Config::onboarding_completed},
      {"crash_reporting_enabled", &Config::crash_reporting_enabled},
  };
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

bool settings_file_usable(const std::string& path) {
  auto text = read_text_file(path);
  return text && Config::deserialize(*text).ok();
}

Loaded load_settings() {
  const auto dir = config_dir();
  if (!dir) return {default_config(), false};

  Loaded loaded;
  const std::string path = join_path(*dir, kSettingsFileName);
  if (path_exists(path)) {
    if (auto text = read_text_file(path)) {
      if (auto config = Config::deserialize(*text)) return {normalize_config(std::move(*config)), false};
    }
    loaded.settings_file_unusable = true;
  }

  const std::string legacy_path = join_path(*dir, kLegacySettingsFileName);
  if (path_exists(legacy_path)) {
    auto text = read_text_file(legacy_path);
    Config config = default_config();
    apply_legacy_settings(text ? std::string_view(*text) : std::string_view{}, config);
    loaded.config = normalize_config(std::move(config));
    return loaded;
  }
  loaded.config = default_config();
  return loaded;
}

// Writes `bytes` to a new file at `path`; fails when anything is there already.
Status write_new_file(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return fail(os_error_text(errno));
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return fail(os_error_text(err));
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    return fail(os_error_text(err));
  }
  if (::close(fd) != 0) return fail(os_error_text(errno));
  return {};
}

// A settings file that is there but unusable is copied to
// "tallyvane_config.json.unreadable-<UTC time>" (with "-2", "-3"... when that name is taken)
// before a save replaces it, so hand-edited settings with one typo are never lost. A file that
// cannot even be copied stops the save. Anything that is not a regular file cannot be replaced
// by the rename anyway, and is left to fail there with the system's own text.
Status set_aside_unusable_settings(const std::string& path, const Clock& clock) {
  if (!is_regular_file(path) || settings_file_usable(path)) return {};
  auto bytes = read_file(path);
  if (!bytes) return fail(fmt::format(kCannotKeepCopyMessage, path, bytes.error()));
  const std::string base = path + std::string(kUnusableCopyInfix) + format_timestamp_compact(clock.now());
  std::string copy = base;
  for (int n = 2;; ++n) {
    auto written = write_new_file(copy, *bytes);
    if (written) return {};
    // Only a name that is taken is worth another try; any other failure would repeat.
    if (!path_exists(copy) || n > kMaxCopiesPerSecond) {
      return fail(fmt::format(kCannotKeepCopyMessage, path, written.error()));
    }
    copy = base + "-" + std::to_string(n);
  }
}

Status write_settings(const Config& config, const Clock& clock, bool loaded_from_unusable_file) {
  if (!t_holds_settings_lock) return fail(std::string(kNotLockedMessage));
  const auto dir = config_dir();
  if (!dir) return fail(std::string(kNoConfigPathMessage));
  const std::string path = join_path(*dir, kSettingsFileName);

  const std::string text = json::to_pretty(normalize_config(config));
  // The record in hand came from a fallback, yet the file now reads: saving would put the
  // fallback over settings that are fine.
  if (loaded_from_unusable_file && is_regular_file(path) && settings_file_usable(path)) {
    return fail(std::string(kChangedWhileLoadingMessage));
  }
  if (auto kept = set_aside_unusable_settings(path, clock); !kept) return kept;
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

Status update_settings(const Clock& clock, const std::function<Status(Config&)>& change) {
  return update_settings(clock, [&](Config& config) -> Result<SettingsWrite> {
    if (auto changed = change(config); !changed) return changed.take_error();
    return SettingsWrite::Save;
  });
}

}  // namespace tv
