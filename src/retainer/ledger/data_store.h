// The ledger as loaded: the data file's content with the path it came from, and what went
// wrong at load. DataStore itself only loads and saves; the operations on the ledger are free
// functions over it, declared in the header of their concern (clients.h, weeks.h,
// week_start.h, backups.h; the invoices, the burn and the exports in billing/ and documents/),
// called under the store lock of the command surface. Each changing one makes its change
// through a StoreEdit (store_edit.h), which saves the whole file and puts everything back when
// the save fails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "retainer/ledger/ledger_repair.h"
#include "retainer/ledger/store_data.h"
#include "support/clock.h"
#include "support/file_stamp.h"
#include "support/result.h"

namespace tv {

inline constexpr std::string_view kDataFolderName = "tallyvane";
inline constexpr std::string_view kDataFileName = "tallyvane_data.json";
// {} is the data file's path.
inline constexpr std::string_view kDataFileChangedElsewhere =
    "The data file {} was changed by another program since Tallyvane read it. Nothing was saved; close Tallyvane "
    "and open it again to load the changes.";
// The data file's path, why it held no ledger, and where it was put.
inline constexpr std::string_view kOtherFileSetAside =
    "The data file {} was changed by another program and held no ledger ({}). It is kept as {}, and the ledger "
    "Tallyvane shows was saved in its place.";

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
  // A ledger that an earlier version wrote so that it reads two ways, mended at load (see
  // ledger_repair.h): the first save keeps the file as it was beside itself
  // ("<name>.before-repair-<this time>") and the invoice records taken out in a file of their own
  // before the mended ledger takes its place, and says where in `notice`.
  struct PendingRepair {
    LedgerRepair repair;
    TimePoint at;
  };
  std::optional<PendingRepair> repair;
  // The data file as this process last read or wrote it (set by load_file and every save). A
  // save finds out from it whether another program (a second copy of Tallyvane, a sync tool)
  // has saved the file since, and then refuses to drop what that program saved. Nothing for a
  // store made in memory: its first save takes the file as it finds it.
  std::optional<FileStamp> seen;
  // The clock of the run, which outlives the store (set by load_file); it names the file a save
  // sets aside. A store made in memory has none and uses the system's.
  const Clock* clock = nullptr;
  // What the last save did that the user must learn of though it answered ok (another program's
  // file that held no ledger, set aside): the command that ran the save takes it for its answer.
  std::optional<std::string> notice;

  // Loads the data file of the data folder (creating the folder; a failure is named in
  // load_problem), then moves the weeks whose keys do not fall on the configured first day of
  // the week to it, in memory, by the rules of a restore (the next save writes them): a change
  // of the first day whose move of the hours was never written leaves nothing out of the grid.
  // Never fails: a missing file gives the empty store; a file that cannot be read or parsed, or
  // that holds no ledger (holds_a_ledger), gives the empty store too, and stays untouched until
  // the first save sets it aside (see load_file). A ledger that reads two ways is mended in
  // memory, with load_problem saying how.
  // The start-up of the window and of the test host both load through it.
  static DataStore load(const Clock& clock);
  // The same for a given data file path. The second names of replaced ledgers left beside the
  // file (remove_replaced_files_of) are removed beside the load.
  static DataStore load_file(std::string path, const Clock& clock);

  // Writes the whole store through a temporary file and a rename, through a symbolic link to the
  // file it points to, in its turn among the saves of that file by other processes (SaveLock,
  // held from the check below to the rename). Fails with a text naming the file or folder that
  // could not be written ("Cannot save <file>: " and the operating system's text). Writes
  // nothing and fails with kDataFileChangedElsewhere when the file holds another ledger than
  // this process last read or wrote, checked before anything is written and again just before
  // the rename (a file that is gone holds nothing to lose). A changed file that holds no ledger
  // (emptied, or overwritten with text that is no ledger, {} among them) is set aside as at
  // start-up and the ledger in memory saved, with `notice` saying where it was put. The first
  // save after a mending load keeps what `repair` names first. Fails with write_data_file's text when
  // the ledger would pass kMaxDataFileBytes. The data in memory is never changed.
  Status save();
};

}  // namespace tv
