// Loading and saving the data file. An existing file that does not load is never replaced by
// the empty ledger: the first save renames it aside, or, when it is no file that can be renamed,
// saving is refused for the whole run. A ledger that another program saved since this one read
// the file is never replaced either; what it put there that holds no ledger is set aside. A
// ledger that reads two ways is mended, and the file as it was stays beside the mended one.
#include "retainer/ledger/data_store.h"

#include <unistd.h>

#include <fmt/format.h>

#include "retainer/ledger/kept_ledgers.h"
#include "retainer/ledger/week_moves.h"
#include "retainer/settings/config.h"
#include "support/dates.h"
#include "support/files.h"
#include "support/folders.h"
#include "support/save_lock.h"

namespace tv {
namespace {

constexpr std::string_view kSetAsideAtFirstSave =
    "The data file {} could not be read ({}). It is kept as it is; the first save sets it aside as {}. "
    "Tallyvane starts with an empty ledger.";
constexpr std::string_view kNotSetAside =
    "The data file {} could not be read ({}) and cannot be set aside. Tallyvane will not save over it: "
    "move or repair it, then start Tallyvane again.";
// Follows save_target's text ("<path> is a link to <target>, which does not exist").
constexpr std::string_view kLinkToNothing =
    "The data file {}. Tallyvane starts with an empty ledger and will not save until the link leads to its file: "
    "connect the drive or mend the link, then start Tallyvane again.";
constexpr std::string_view kNoDataFolder =
    "The data folder {} cannot be created ({}). Tallyvane cannot save the ledger until it can be: "
    "move what is in its way, then start Tallyvane again.";
// The path, what was changed, where the file will be kept, and where the records taken out go.
constexpr std::string_view kReadOneWay =
    "The data file {} was written by an earlier version and could be read two ways. Tallyvane reads it one way: "
    "{}. The file stays as it is until the first save, which keeps it as {}{}.";
constexpr std::string_view kTakenOutAtFirstSave = " and the invoice records taken out in {}";
// The path and what was changed, then where the file and the records taken out are kept.
constexpr std::string_view kReadOneWayKept = "The data file {} could be read two ways and is now read one way: {}.{}{}";
constexpr std::string_view kKeptAsWritten = " The file as the earlier version wrote it is kept as {}.";
constexpr std::string_view kCannotCreateFolder = "Cannot create the data folder {}: {}";
constexpr std::string_view kCannotSetAside = "Cannot set aside the unreadable data file {}: {}";

}  // namespace

std::string data_folder() {
  const auto base = local_data_folder();
  return base ? join_path(*base, kDataFolderName) : std::string(".");
}

DataStore DataStore::load(const Clock& clock) {
  const std::string folder = data_folder();
  auto made = create_folders(folder);
  DataStore store = load_file(join_path(folder, kDataFileName), clock);
  // A file or a dead end in the folder's place fails every save; the user learns why at once.
  if (!made && !store.load_problem) store.load_problem = fmt::format(kNoDataFolder, folder, made.error());
  // The settings and the ledger are two files, written one after the other: when a change of the
  // first day of the week saved the settings but never the moved hours (a kill between the two,
  // or a take-back that failed too), the weeks are put where the grid looks for them now.
  put_weeks_on_first_day(store.data.weeks, Config::load().week_start_day);
  return store;
}

DataStore DataStore::load_file(std::string path, const Clock& clock) {
  DataStore store;
  store.path = std::move(path);
  store.clock = &clock;
  auto target = save_target(store.path);
  if (!target) {
    store.save_blocked = fmt::format(kLinkToNothing, target.error());
    store.load_problem = store.save_blocked;
    return store;
  }
  // A second name of a replaced ledger that a crash or a quick exit left goes, beside the load:
  // the start does not wait for its blocks to be freed.
  remove_replaced_files_of(*target);
  // Looked at before it is read: a file replaced in between then differs from the stamp, and the
  // first save compares its bytes instead of taking it for the one that was read.
  store.seen = FileStamp{file_identity(*target), std::nullopt};
  if (!store.seen->identity) return store;

  DataFileRead read = read_data_file(*target, store.seen->identity);
  store.seen->digest = read.digest;
  Result<StoreData>& parsed = read.data;
  if (parsed) {
    store.data = std::move(*parsed);
    if (auto repair = repair_read_two_ways(store.data)) {
      const TimePoint now = clock.now();
      const std::string records =
          repair->taken_out.empty() ? "" : fmt::format(kTakenOutAtFirstSave, taken_out_records_path(*target, now));
      store.load_problem = fmt::format(kReadOneWay, store.path, repair->changes,
                                       *target + std::string(kBeforeRepairInfix) + format_timestamp_compact(now), records);
      store.repair = PendingRepair{std::move(*repair), now};
    }
    return store;
  }

  if (is_regular_file(*target)) {
    const TimePoint now = clock.now();
    store.unreadable_since = now;
    store.load_problem = fmt::format(kSetAsideAtFirstSave, store.path, parsed.error(),
                                     *target + ".unreadable-" + format_timestamp_compact(now));
  } else {
    store.save_blocked = fmt::format(kNotSetAside, store.path, parsed.error());
    store.load_problem = store.save_blocked;
  }
  return store;
}

namespace {

// Why the file at `path` holds no ledger that a load would take, or nothing when it holds one
// (or is no file: the write then refuses to replace it).
std::optional<std::string> no_ledger_reason(const std::string& path) {
  if (!is_regular_file(path)) return std::nullopt;
  DataFileRead read = read_data_file(path, file_identity(path));
  if (!read.data) return read.data.error();
  return std::nullopt;
}

}  // namespace

Status DataStore::save() {
  if (save_blocked) return fail(*save_blocked);
  if (const std::string folder = parent_path(path); !folder.empty()) {
    if (auto st = create_folders(folder); !st) return fail(fmt::format(kCannotCreateFolder, folder, st.error()));
  }
  auto target = save_target(path);
  if (!target) return target.take_error();
  // Another copy of the program on this machine saves the same file one save at a time with
  // this one, from its check to its rename; without the turn, both could pass the check and
  // the later rename would drop the earlier save.
  auto turn = SaveLock::take(*target);
  if (!turn) return turn.take_error();
  // Another copy of the program (a second login session) or a sync tool saved the file since
  // this one read it: writing now would drop what it saved. A file that is gone holds nothing.
  const auto still_ours = [&]() -> Status {
    if (seen && path_exists(*target) && !holds_as_stamped(*target, *seen)) {
      return fail(fmt::format(kDataFileChangedElsewhere, path));
    }
    return {};
  };
  std::optional<std::string> other_file_aside;
  // What this save kept beside the data file first; taken back when the save fails, so that the
  // next save keeps it again.
  std::optional<std::string> kept_as_written, kept_taken_out;
  const auto take_back = [&] {
    // The other program's file goes back where it was, as if this save had not been tried.
    if (other_file_aside) {
      if (auto back = rename_without_replacing(*other_file_aside, *target); back && *back) notice.reset();
    }
    for (const auto* kept : {&kept_as_written, &kept_taken_out}) {
      if (*kept) ::unlink((*kept)->c_str());
    }
  };
  if (auto ours = still_ours(); !ours) {
    // What was put there holds no ledger (an emptied file, another program's text): nothing
    // of anyone's ledger is dropped by saving this one, as long as those bytes are kept.
    auto reason = no_ledger_reason(*target);
    if (!reason) return ours;
    static const SystemClock system_clock;
    auto aside = set_aside_unreadable(*target, (clock ? *clock : system_clock).now());
    if (!aside) return fail(fmt::format(kCannotSetAside, *target, aside.error()));
    other_file_aside = *aside;
    notice = fmt::format(kOtherFileSetAside, path, *reason, *aside);
  }
  if (unreadable_since) {
    // Only now, when the ledger is about to take its place: a run that saves nothing leaves
    // the file exactly where the user put it.
    if (path_exists(*target)) {
      auto aside = set_aside_unreadable(*target, *unreadable_since);
      if (!aside) return fail(fmt::format(kCannotSetAside, *target, aside.error()));
    }
    unreadable_since.reset();
  }
  if (repair) {
    // The file as the earlier version wrote it, unless another program's took its place, stays
    // under a second name; the records taken out exist nowhere else once the ledger is saved.
    if (!other_file_aside && is_regular_file(*target)) {
      auto kept = keep_as_it_is(*target, kBeforeRepairInfix, repair->at);
      if (!kept) {
        take_back();
        return kept.take_error();
      }
      kept_as_written = std::move(*kept);
    }
    if (!repair->repair.taken_out.empty()) {
      auto kept = keep_taken_out_records(*target, repair->repair.taken_out, repair->at);
      if (!kept) {
        take_back();
        return kept.take_error();
      }
      kept_taken_out = std::move(*kept);
    }
  }
  // A failed write names the file it could not write: through a link, the file the link leads to.
  // The check runs again once the ledger is written, since a long one takes a while.
  auto written = write_data_file(*target, data, kMaxDataFileBytes, still_ours);
  if (!written) {
    take_back();
    return fail(with_room_of_kept_ledgers(*target, written.error()));
  }
  seen = FileStamp{file_identity(*target), *written};
  if (repair) {
    std::string said = fmt::format(kReadOneWayKept, path, repair->repair.changes,
                                   kept_as_written ? fmt::format(kKeptAsWritten, *kept_as_written) : "",
                                   kept_taken_out ? fmt::format(kTakenOutRecordsKept, *kept_taken_out) : "");
    notice = notice ? *notice + " " + said : said;
    repair.reset();
  }
  return {};
}

}  // namespace tv
