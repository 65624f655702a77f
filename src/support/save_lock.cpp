// Save turns on flock(2): the lock belongs to the open lock file, so it goes with the process.
#include "support/save_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "support/files.h"

namespace tv {
namespace {

constexpr std::string_view kCannotSave = "Cannot save {}: {}";
constexpr std::string_view kLockFileError = "{}: {}";
constexpr std::string_view kWaitedTooLong =
    "another program has been saving it for more than {:g} seconds (it holds {}); try again";

// The lock file, made when missing; opened for reading alone where another user made it. -1
// with errno when it cannot be opened.
int open_lock_file(const std::string& lock) {
  // O_NOFOLLOW: a link planted at the lock file's name makes no file where it leads.
  constexpr int kFlags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
  if (fd >= 0 || (errno != EACCES && errno != EPERM && errno != EROFS)) return fd;
  const int err = errno;
  const int read_only = ::open(lock.c_str(), O_RDONLY | kFlags);
  if (read_only < 0) errno = err;
  return read_only;
}

// The folder cannot hold the lock file (not writable, missing, or no folder): no save can be
// made there either, and the save says so in its own words.
bool folder_refuses(int err) {
  return err == EACCES || err == EPERM || err == EROFS || err == ENOENT || err == ENOTDIR;
}

// The file system keeps no locks (some network file systems).
bool no_locks_here(int err) { return err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS || err == EINVAL; }

// The files whose turns this thread holds. A second lock of the same file from the same process
// would wait for the first, so for ever, in the thread that holds it. Each with the process that
// took it: a child forked by the holding thread starts with a copy of the list, yet holds no turn.
struct TurnHeld {
  pid_t process;
  std::string path;
};
thread_local std::vector<TurnHeld> t_turns_held;

auto find_turn(const std::string& path) {
  const pid_t self = ::getpid();
  return std::find_if(t_turns_held.begin(), t_turns_held.end(),
                      [&](const TurnHeld& held) { return held.process == self && held.path == path; });
}

bool holds_turn(const std::string& path) { return find_turn(path) != t_turns_held.end(); }

}  // namespace

std::string lock_path_for(const std::string& path) { return save_files_stem(path) + ".lock"; }

Result<SaveLock> SaveLock::take(const std::string& path, std::chrono::milliseconds wait,
                                const WhileWaiting& while_waiting) {
  if (holds_turn(path)) return SaveLock();
  const std::string lock = lock_path_for(path);
  const int fd = open_lock_file(lock);
  if (fd < 0) {
    if (folder_refuses(errno)) return SaveLock();
    return fail(fmt::format(kCannotSave, path, fmt::format(kLockFileError, lock, os_error_text(errno))));
  }
  // Waited for in short sleeps, as SQLite's busy handler does, so that a holder that never lets
  // go (a save stuck on a dead network drive) costs a refused save, not a program that hangs.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    const int err = errno;
    if (err == EINTR) continue;
    if (err != EWOULDBLOCK) {
      ::close(fd);
      if (no_locks_here(err)) return SaveLock();
      return fail(fmt::format(kCannotSave, path, fmt::format(kLockFileError, lock, os_error_text(err))));
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      const double seconds = std::chrono::duration<double>(wait).count();
      return fail(fmt::format(kCannotSave, path, fmt::format(kWaitedTooLong, seconds, lock)));
    }
    if (while_waiting) while_waiting();
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
  for (const std::string& left : temp_files_of(path)) ::unlink(left.c_str());
  remove_replaced_files_of(path);
  return SaveLock(fd, path);
}

SaveLock::SaveLock(int fd, std::string path) : fd_(fd), path_(std::move(path)) {
  t_turns_held.push_back({::getpid(), path_});
}

SaveLock::SaveLock(SaveLock&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) { other.fd_ = -1; }

SaveLock::~SaveLock() {
  if (fd_ < 0) return;
  if (auto held = find_turn(path_); held != t_turns_held.end()) t_turns_held.erase(held);
  // Unlocked before the close: a child forked meanwhile shares the open file, and the lock with it.
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
}

}  // namespace tv
