// The threads a job of the core starts beside the calling one (a large file read in parts, a long
// ledger's stretches made and read at once, an export's count saved beside its file): how many
// one job spreads over, and starting them so that a thread that cannot be had leaves its work to
// the calling thread instead of failing the job. The commands' workers are the runtime's own.
#pragma once

#include <cstddef>
#include <functional>
#include <future>
#include <thread>
#include <utility>
#include <vector>

namespace tv {

// How many threads one job spreads over, the calling one included: the machine's processors, at
// least 1 and at most 4 (more add little and take the ones the window and the other saves use).
std::size_t job_threads();

// Threads started beside the calling one, each running one piece of work, all joined by join()
// or when the group goes.
class SideThreads {
 public:
  SideThreads() = default;
  SideThreads(const SideThreads&) = delete;
  SideThreads& operator=(const SideThreads&) = delete;
  ~SideThreads() { join(); }

  // Starts `work` on a thread of its own; false, with nothing started, when no thread can be
  // had, and the caller does that work itself.
  bool start(std::function<void()> work);
  void join();

 private:
  std::vector<std::thread> threads_;
};

// Runs part(0) .. part(count - 1), the first on this thread and the others on threads of their
// own while they can be had (the rest on this thread too), and returns when all have.
void run_side_by_side(std::size_t count, const std::function<void(std::size_t)>& part);

// `work` started on a thread of its own, or, when none can be had, run when its result is first
// asked for, on the thread that asks.
template <class Work>
auto start_beside(Work&& work) {
  return std::async(std::launch::async | std::launch::deferred, std::forward<Work>(work));
}

// `work` run when its result is first asked for, on the thread that asks: a piece of a job that
// the calling thread takes itself, handled like the ones started beside it.
template <class Work>
auto start_when_asked(Work&& work) {
  return std::async(std::launch::deferred, std::forward<Work>(work));
}

}  // namespace tv
