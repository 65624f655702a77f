// A backup holds exactly the data file's bytes, so any backup, or the data file itself,
// restores. Backups are written through a temporary file like every other save, so a full
// disk never leaves a cut-off file under a backup's name, and never take the name of a file
// that is there. A restore keeps the data file it replaces and puts the weeks on the
// configured first day of the week.
#include "retainer/ledger/backups.h"

#include <unistd.h>

#include <utility>

#include <fmt/format.h>

#include "retainer/settings/config.h"
#include "retainer/ledger/data_store.h"
#include "retainer/ledger/kept_ledgers.h"
#include "retainer/ledger/ledger_repair.h"
#include "retainer/ledger/store_edit.h"
#include "support/export_folder.h"
#include "retainer/ledger/week_moves.h"
#include "support/dates.h"
#include "support/files.h"
#include "support/text.h"

namespace tv {
namespace {

constexpr std::string_view kCannotRead = "Cannot read backup {}: {}";
constexpr std::string_view kNotADataFile = "Backup is not a valid Tallyvane data file: {}";
constexpr std::string_view kHoldsNoLedgerIn = "Backup is not a valid Tallyvane data file: {} {}";
constexpr std::string_view kRestoredKeeping = "Backup restored. The previous ledger is kept as {}.";
constexpr std::string_view kRestored = "Backup restored.";
// What was changed, then where the records taken out are kept.
constexpr std::string_view kBackupReadOneWay =
    " The backup could be read two ways and is now read one way: {}.{} The backup itself stays as it was.";

struct KeptLedger {
  std::string path;
  bool made = false;  // by this restore; taken back when its save fails
};

// Keeps the data file as it is on disk beside itself before a restore replaces it, so that a
// restore of the wrong file can be undone. Bytes kept already are not kept twice (two backups
// restored in turn would fill the disk with copies of themselves): that copy is named instead.
// Nothing when there is no data file to keep.
Result<std::optional<KeptLedger>> keep_previous_ledger(const DataStore& store, const Clock& clock) {
  auto target = save_target(store.path);
  // A data file that cannot be saved to is left to the save to report.
  if (!target || !is_regular_file(*target)) return std::optional<KeptLedger>{};
  if (auto copy = kept_copy_of(*target)) return std::optional<KeptLedger>(KeptLedger{std::move(*copy), false});
  auto kept = keep_as_it_is(*target, kBeforeRestoreInfix, clock.now());
  if (!kept) return kept.take_error();
  return std::optional<KeptLedger>(KeptLedger{std::move(*kept), true});
}

}  // namespace

Result<std::string> export_data_backup(const DataStore& store, const Config& settings,
                                       const std::optional<std::string>& export_folder, const Clock& clock) {
  auto folder = export_dir(settings.export_folder, export_folder);
  if (!folder) return folder.take_error();
  const std::string path =
      join_path(*folder, std::string(kBackupFilePrefix) + format_timestamp_compact(clock.now()) + ".json");
  return write_new_data_file(path, store.data);
}

Result<std::string> restore_data_backup(DataStore& store, const Config& settings, std::string_view backup_path,
                                        const Clock& clock) {
  const std::string path = trim(backup_path);
  if (path.empty()) return fail(std::string(kChooseBackup));
  if (auto named = check_no_nul(path); !named) return named.take_error();
  auto text = read_text_file(path, kMaxDataFileBytes);
  if (!text) return fail(fmt::format(kCannotRead, path, text.error()));
  auto backup = parse_data_file(*text, /*checked_utf8=*/true);
  if (!backup) return fail(fmt::format(kNotADataFile, backup.error()));
  if (!holds_a_ledger(*text)) return fail(fmt::format(kHoldsNoLedgerIn, path, kHoldsNoLedger));
  // A backup that an earlier version wrote so that it reads two ways is mended as at start-up.
  auto repair = repair_read_two_ways(*backup);
  // A backup written while the week began on another day keeps its weeks under that day's keys,
  // where the grid never looks: they are moved in the same save, every hour on its own date.
  put_weeks_on_first_day(backup->weeks, settings.week_start_day);
  auto kept = keep_previous_ledger(store, clock);
  if (!kept) return kept.take_error();
  // The data file is as it was when the restore fails, so what it kept beside it is taken back.
  std::optional<std::string> taken_out;
  const auto take_back = [&] {
    if (*kept && (*kept)->made) ::unlink((*kept)->path.c_str());
    if (taken_out) ::unlink(taken_out->c_str());
  };
  // Without a file to save to, the save below says why.
  if (auto target = save_target(store.path); repair && !repair->taken_out.empty() && target) {
    auto written = keep_taken_out_records(*target, repair->taken_out, clock.now());
    if (!written) {
      take_back();
      return written.take_error();
    }
    taken_out = std::move(*written);
  }
  // The ledger it replaces is kept whole now, so what a mending load left for the first save to
  // keep of that ledger is kept with it.
  std::optional<DataStore::PendingRepair> replaced_repair;
  if (*kept) replaced_repair = std::exchange(store.repair, std::nullopt);
  StoreEdit edit(store);
  edit.put_data(std::move(*backup));
  if (auto saved = edit.save(); !saved) {
    take_back();
    if (replaced_repair) store.repair = std::move(replaced_repair);
    return saved.take_error();
  }
  std::string answer = *kept ? fmt::format(kRestoredKeeping, file_name((*kept)->path)) : std::string(kRestored);
  if (repair) {
    answer += fmt::format(kBackupReadOneWay, repair->changes,
                          taken_out ? fmt::format(kTakenOutRecordsKept, file_name(*taken_out)) : "");
  }
  return answer;
}

}  // namespace tv
