// Backups of the whole ledger in the export folder, and restoring the ledger from one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "retainer/ledger/data_store.h"
#include "retainer/settings/config.h"
#include "support/clock.h"
#include "support/result.h"

namespace tv {

inline constexpr std::string_view kBackupFilePrefix = "tallyvane-backup-";

inline constexpr std::string_view kChooseBackup = "Choose a backup file to restore";

// Writes the whole store, as the data file holds it, to "tallyvane-backup-<UTC
// %Y%m%d-%H%M%S>.json" in the export folder (the given folder when not blank, else the one of
// `settings`, ...), or "-2", "-3", ... before ".json" when that name is taken: a backup
// never replaces a file. Answers the file's path; the store itself is not saved.
Result<std::string> export_data_backup(const DataStore& store, const Config& settings,
                                       const std::optional<std::string>& export_folder, const Clock& clock);

// Replaces the whole store with a backup (or any data file) that reads completely and names at
// least one of "clients", "weeks", "invoices", moves its weeks keyed on another day to the
// first day of the week of `settings`, then saves. The data file it replaces is kept beside it as
// "tallyvane_data.json.before-restore-<UTC %Y%m%d-%H%M%S>" first. Answers the text that says
// where ("Backup restored. The previous ledger is kept as <file name>."). Nothing changes when
// the file cannot be read or is not a data file.
Result<std::string> restore_data_backup(DataStore& store, const Config& settings, std::string_view backup_path,
                                        const Clock& clock);

}  // namespace tv
