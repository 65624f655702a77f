// A backup holds exactly the data file's bytes, so any backup, or the data file itself,
// restores. Backups are written through a temporary file like every other save, so a full
// disk never leaves a cut-off file under a backup's name. A restore puts the weeks on the
// configured first day of the week.
#include "retainer/ledger/backups.h"

#include <fmt/format.h>

#include "retainer/settings/config.h"
#include "retainer/ledger/data_store.h"
#include "retainer/ledger/store_edit.h"
#include "support/export_folder.h"
#include "retainer/ledger/week_start.h"
#include "support/dates.h"
#include "support/files.h"
#include "support/text.h"

namespace tv {
namespace {

constexpr std::string_view kCannotRead = "Cannot read backup {}: {}";
constexpr std::string_view kNotADataFile = "Backup is not a valid Tallyvane data file: {}";

}  // namespace

Result<std::string> export_data_backup(const DataStore& store, const std::optional<std::string>& export_folder,
                                       const Clock& clock) {
  const Config config = Config::load();
  auto folder = export_dir(config.export_folder, export_folder);
  if (!folder) return folder.take_error();
  const std::string path =
      join_path(*folder, std::string(kBackupFilePrefix) + format_timestamp_compact(clock.now()) + ".json");
  if (auto written = write_data_file(path, store.data); !written) return written.take_error();
  return path;
}

Status restore_data_backup(DataStore& store, std::string_view backup_path) {
  const std::string path = trim(backup_path);
  if (path.empty()) return fail(std::string(kChooseBackup));
  auto text = read_text_file(path, kMaxDataFileBytes);
  if (!text) return fail(fmt::format(kCannotRead, path, text.error()));
  auto backup = parse_data_file(*text, /*checked_utf8=*/true);
  if (!backup) return fail(fmt::format(kNotADataFile, backup.error()));
  // A backup written while the week began on another day keeps its weeks under that day's keys,
  // where the grid never looks: they are moved in the same save, every hour on its own date.
  put_weeks_on_first_day(backup->weeks, Config::load().week_start_day);
  StoreEdit edit(store);
  edit.put_data(std::move(*backup));
  return edit.save();
}

}  // namespace tv
