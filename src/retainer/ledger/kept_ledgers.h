// The earlier data files kept beside the data file: the one a restore replaced
// ("<name>.before-restore-<time>"), one that could not be read ("<name>.unreadable-<time>") and
// one an earlier version wrote that was mended ("<name>.before-repair-<time>"). Finding the copy
// that holds the data file's bytes, so that a restore keeps no second copy of them, and saying
// what they take when the disk is full.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tv {

inline constexpr std::string_view kBeforeRestoreInfix = ".before-restore-";
inline constexpr std::string_view kBeforeRepairInfix = ".before-repair-";

// A copy kept beside the data file at `target` (before a restore, before a repair, or one that
// could not be read) whose bytes are those of the file there now: the latest (by its time, and
// of one time the highest "-N") when several are; nothing when none is, or no file is there.
std::optional<std::string> kept_copy_of(const std::string& target);

// A failed save's text, and when it failed for lack of space (a full disk or a used-up quota)
// what the kept copies beside the data file at `target` take on disk, with what to do:
// "Cannot save …: No space left on device (os error 28). The 7 earlier ledgers Tallyvane kept
// beside the data file (tallyvane_data.json.before-restore-…, .unreadable-…) take 44.8 MiB:
// delete those no longer needed to make room." Other failures, or no kept copies, unchanged.
std::string with_room_of_kept_ledgers(const std::string& target, std::string error);

}  // namespace tv
