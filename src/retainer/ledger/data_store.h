// The ledger as loaded: the data file's content with the path it came from. Every operation on
// the ledger is a method of DataStore, called under the store lock of the command surface;
// each changing one edits memory first and then saves the whole file. The methods are defined
// in the file of their concern (clients.cpp, weeks.cpp, week_start.cpp, backups.cpp, and the
// billing files for invoice records).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "retainer/ledger/client.h"
#include "retainer/ledger/store_data.h"
#include "support/clock.h"
#include "support/result.h"

namespace tv {

inline constexpr std::string_view kDataFolderName = "tallyvane";
inline constexpr std::string_view kDataFileName = "tallyvane_data.json";
// The largest data file (or backup) that is read: a ten-year ledger is about 10 MB.
inline constexpr std::uint64_t kMaxDataFileBytes = std::uint64_t{256} << 20;

// "<local data folder>/tallyvane", or "." when the system names no local data folder.
std::string data_folder();

struct DataStore {
  // The data file, fixed at load.
  std::string path;
  StoreData data;
  // Why the existing data file (or the data folder) could not be used at start-up, for the
  // user to see; nothing when it loaded (or was missing).
  std::optional<std::string> load_problem;
  // Set when the data file is there but cannot be set aside (a folder, a device, a link to
  // nothing): every save then fails with this text, so the entry is never replaced by a ledger
  // that does not hold its content.
  std::optional<std::string> save_blocked;
  // When an unreadable data file was found at load: the first save renames it aside under
  // "<name>.unreadable-<this time>" before it writes the ledger in its place.
  std::optional<TimePoint> unreadable_since;

  // Loads the data file of the data folder (creating the folder; a failure is named in
  // load_problem). Never fails: a missing file gives the empty store; a file that cannot be read
  // or parsed gives the empty store too, and stays untouched until the first save sets it aside
  // (see load_file).
  static DataStore load(const Clock& clock);
  // The same for a given data file path.
  static DataStore load_file(std::string path, const Clock& clock);

  // Writes the whole store through a temporary file and a rename, through a symbolic link to the
  // file it points to. Fails with the operating system's text of the failing step, unchanged,
  // or with a text naming the folder or link target that could not be written.
  Status save();

  // A copy of the clients in stored order.
  std::vector<Client> clients() const;

  // ---- clients (clients.cpp) ----
  // Cleans the client, stores it in place of the first client with its id (or appends it),
  // saves, and answers the client as stored.
  Result<Client> save_client(Client client, const Clock& clock);
  // Removes every client with this id unless a week row still names it; saves.
  Status delete_client(std::string_view id);

  // ---- weeks (weeks.cpp, week_start.cpp) ----
  // A copy of the week's rows, or none; the key is used exactly as given and never added.
  WeekRows get_week(std::string_view week_key) const;
  // Replaces the week's rows with those that name a client (clientId as given, or a clientName
  // that is not blank), their name, project and notes trimmed; saves.
  Status set_week(std::string_view week_key, const WeekRows& rows);
  // Appends the previous week's client rows that the week lacks (without notes or hours),
  // stores the week through set_week and answers the combined rows. A key that is not a
  // "%Y-%m-%d" date fails with the date reader's text and changes nothing.
  Result<WeekRows> copy_last_week(std::string_view week_key);
  // Moves every recorded cell to the week that holds its date under the new first day
  // (0 Sunday .. 6 Saturday; larger counts as 6); saves.
  Status migrate_week_start(std::uint8_t first_day);

  // ---- backups (backups.cpp) ----
  // Writes the whole store, as the data file holds it, to "tallyvane-backup-<UTC
  // %Y%m%d-%H%M%S>.json" in the export folder (the given folder when not blank, else the
  // configured one, ...). Answers the file's path; the store itself is not saved.
  Result<std::string> export_data_backup(const std::optional<std::string>& export_folder, const Clock& clock) const;
  // Replaces the whole store with a backup (or any data file) that reads completely, moves its
  // weeks keyed on another day to the configured first day of the week, then saves. Nothing
  // changes when the file cannot be read or is not a data file.
  Status restore_data_backup(std::string_view backup_path);
};

}  // namespace tv
