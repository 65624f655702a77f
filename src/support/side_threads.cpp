// Starting the threads of a job, and how many it takes.
#include "support/side_threads.h"

#include <algorithm>
#include <system_error>

namespace tv {

std::size_t job_threads() {
  static const std::size_t count = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
  return count;
}

bool SideThreads::start(std::function<void()> work) {
  try {
    threads_.emplace_back(std::move(work));
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void SideThreads::join() {
  for (std::thread& t : threads_) t.join();
  threads_.clear();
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

}  // namespace tv
