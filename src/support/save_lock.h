// The turns of the saves of one file: processes of this machine that save the same file (two
// sessions of the program on one ledger) take turns under an advisory lock on a lock file beside
// it, held from a save's check of the file to its rename, as SQLite and GnuCash do.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "support/result.h"

namespace tv {

// How long a save waits for its turn before it gives up.
inline constexpr std::chrono::seconds kSaveLockWait{10};

// The lock file of the saves of `path`: "<stem>.lock" beside it (save_files_stem).
std::string lock_path_for(const std::string& path);

// Work a thread does between two tries while it waits for a turn (see SaveLock::take).
using WhileWaiting = std::function<void()>;

// One save's turn at a file, held until it goes out of scope.
class SaveLock {
 public:
  // Waits for the turn at saving `path` (the file itself, links already followed): an flock on
  // lock_path_for(path), made when missing and never removed (a save waiting on a removed lock
  // file and a save on its new one would go at once). The system lets go of the lock when the
  // process that holds it ends, however it ends: a lock left by a dead process is no lock. Once
  // the turn is taken, the temporary files of earlier saves of `path` are removed: no save of
  // this machine writes them any more, so a crash left them; so are, beside the caller, the second
  // names of files those saves replaced (remove_replaced_files_of). Where the folder cannot hold a
  // lock file (not writable, missing: the save then fails on its own) or the file system keeps
  // no locks, the turn is taken without one. Fails with "Cannot save <path>: " and why: the lock
  // file's error, or `wait` spent waiting. While another process holds the turn, `while_waiting`
  // (when given) runs between two tries.
  //
  // A thread that holds the turn at `path` already has it again at once, as a SaveLock that lets
  // go of nothing: a change that took its turn before it changed anything saves under that turn.
  static Result<SaveLock> take(const std::string& path, std::chrono::milliseconds wait = kSaveLockWait,
                               const WhileWaiting& while_waiting = {});

  SaveLock(SaveLock&& other) noexcept;
  SaveLock& operator=(SaveLock&&) = delete;
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;
  ~SaveLock();

 private:
  // Holds nothing: no lock could be kept there, or this thread holds the turn already.
  SaveLock() : fd_(-1) {}
  SaveLock(int fd, std::string path);
  int fd_;
  // The file whose turn the lock holds, in this thread's list of turns held.
  std::string path_;
};

}  // namespace tv
