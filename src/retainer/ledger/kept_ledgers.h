// The earlier data files kept beside the data file: the one a restore replaced
// ("<name>.before-restore-<time>") and one that could not be read ("<name>.unreadable-<time>").
// Finding the last kept before a restore, so that a restore keeps no second copy of the same
// bytes, and saying what they take when the disk is full.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tv {

inline constexpr std::string_view kBeforeRestoreInfix = ".before-restore-";

// The copy the last restore kept of the data file at `target` (the latest time, and of one time
// the highest "-N"), or nothing when none is there.
std::optional<std::string> last_kept_before_restore(const std::string& target);

// A failed save's text, and when it failed for lack of space (a full disk or a used-up quota)
// what the kept copies beside the data file at `target` take on disk, with what to do:
// "Cannot save …: No space left on device (os error 28). The 7 earlier ledgers Tallyvane kept
// beside the data file (tallyvane_data.json.before-restore-…, .unreadable-…) take 44.8 MiB:
// delete those no longer needed to make room." Other failures, or no kept copies, unchanged.
std::string with_room_of_kept_ledgers(const std::string& target, std::string error);

}  // namespace tv
