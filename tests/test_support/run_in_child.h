// Running a piece of a test in a child process and taking back what it answered, so that the
// test can change the user, the resource limits or the signals of a process, or survive a call
// that hangs or crashes.
#pragma once

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

namespace tv::testing {

struct ChildOutcome {
  bool timed_out = false;
  int signal = 0;  // the signal that ended the child, 0 when it exited
  std::string answer;
};

// Runs `body` in a child process; the child is killed when it has not answered by `timeout`.
inline ChildOutcome run_in_child(const std::function<std::string()>& body,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  int fds[2];
  if (::pipe(fds) != 0) std::abort();
  const pid_t pid = ::fork();
  if (pid < 0) std::abort();
  if (pid == 0) {
    ::close(fds[0]);
    const std::string answer = body();
    for (std::size_t done = 0; done < answer.size();) {
      const ssize_t n = ::write(fds[1], answer.data() + done, answer.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  ChildOutcome outcome;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fds[0], POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) == 0) {
      outcome.timed_out = true;
      ::kill(pid, SIGKILL);
      break;
    }
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    outcome.answer.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  return outcome;
}

// In a child: when it runs as root, who writes anywhere, it becomes the user "nobody" so that
// permissions apply. False when that failed.
inline bool become_ordinary_user() {
  constexpr uid_t kNobody = 65534;
  if (::geteuid() != 0) return true;
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

// Runs `body` in a child as an ordinary user; answers "cannot drop privileges" when it cannot.
inline ChildOutcome run_as_ordinary_user(const std::function<std::string()>& body) {
  return run_in_child([&]() -> std::string { return become_ordinary_user() ? body() : "cannot drop privileges"; });
}

}  // namespace tv::testing
