// Another process that holds the turn at saving a file (SaveLock), as a second session of the
// program stuck mid-save does: from when it says so until it is told to let go, or is killed.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "support/save_lock.h"

namespace tv::testing {

class TurnHolder {
 public:
  explicit TurnHolder(const std::string& path, std::chrono::milliseconds wait = kSaveLockWait) {
    int to_child[2], from_child[2];
    if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(to_child[1]);
      ::close(from_child[0]);
      auto turn = SaveLock::take(path, wait);
      const char said = turn ? 'y' : 'n';
      if (::write(from_child[1], &said, 1) != 1) ::_exit(3);
      char go = 0;
      (void)::read(to_child[0], &go, 1);
      ::_exit(turn ? 0 : 2);
    }
    ::close(to_child[0]);
    ::close(from_child[1]);
    release_ = to_child[1];
    said_ = from_child[0];
  }
  ~TurnHolder() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(release_);
    ::close(said_);
  }
  TurnHolder(const TurnHolder&) = delete;
  TurnHolder& operator=(const TurnHolder&) = delete;

  // Whether it took the turn (waits until it says).
  bool holds() {
    char said = 0;
    return ::read(said_, &said, 1) == 1 && said == 'y';
  }
  // Lets go and ends.
  void release() {
    const char go = 'g';
    (void)::write(release_, &go, 1);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  void kill() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  int said_ = -1;
};

}  // namespace tv::testing
