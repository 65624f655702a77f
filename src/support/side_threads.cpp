// Handing a job's work to the kept threads, and how many threads a job takes.
#include "support/side_threads.h"

#include <sched.h>

#include <algorithm>

#include "support/kept_threads.h"

namespace tv {

std::size_t job_threads() {
  // The processors this process may use, not all the machine has: a program held to two of
  // them gains nothing from four threads, and each more takes its turn from the others.
  static const std::size_t count = [] {
    cpu_set_t allowed;
    const int usable = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
    return std::clamp<std::size_t>(static_cast<std::size_t>(usable), 1, 4);
  }();
  return count;
}

bool SideThreads::start(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    ++running_;
  }
  const bool started = run_on_kept_thread([this, work = std::move(work)] {
    work();
    // Told under the lock: once join() has seen the count reach zero this group may go.
    std::lock_guard lock(mutex_);
    --running_;
    finished_.notify_all();
  });
  if (!started) {
    std::lock_guard lock(mutex_);
    --running_;
  }
  return started;
}

void SideThreads::join() {
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [&] { return running_ == 0; });
}

void run_side_by_side(std::size_t count, const std::function<void(std::size_t)>& part) {
  SideThreads threads;
  std::size_t k = 1;
  for (; k < count; ++k) {
    if (!threads.start([&part, k] { part(k); })) break;
  }
  for (std::size_t rest = k; rest < count; ++rest) part(rest);
  // With none to make (count 0) nothing runs; otherwise the first part is this thread's.
  if (count > 0) part(0);
  threads.join();
}

namespace side_detail {

bool run_beside(std::function<void()> work) { return run_on_kept_thread(std::move(work)); }

}  // namespace side_detail

}  // namespace tv
