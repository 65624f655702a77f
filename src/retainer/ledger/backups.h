// Backups of the whole ledger in the export folder, and restoring the ledger from one.
#pragma once

#include <string_view>

namespace tv {

inline constexpr std::string_view kBackupFilePrefix = "tallyvane-backup-";

inline constexpr std::string_view kChooseBackup = "Choose a backup file to restore";

}  // namespace tv
