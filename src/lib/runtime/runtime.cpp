// The worker pool of the command runtime and its task done ahead.
#include "lib/runtime/runtime.h"

#include <sys/resource.h>
#include <unistd.h>

#include <system_error>
#include <utility>

namespace tv {

WorkerPool::WorkerPool(std::size_t threads) {
  if (threads == 0) threads = 1;
  threads_.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

void WorkerPool::post(Task task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

// Takes tasks until the queue is empty and stopping was asked for.
void WorkerPool::run() {
  for (;;) {
    Task task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      task();
    } catch (...) {
      // The task owns its answer; a throw here must not take the thread down with it.
    }
  }
}

// Nice 10: a tenth of the share of the start-up's own threads, so the task yields to them but is
// never starved for long behind them (a command that needs its result may wait for it).
constexpr int kBackgroundNice = 10;

BackgroundTask::BackgroundTask(Task task) {
  try {
    thread_ = std::thread([task = std::move(task)] {
      // The thread's own priority alone: on Linux a thread is its own scheduling unit.
      (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kBackgroundNice);
      try {
        task();
      } catch (...) {
        // Work done ahead is only a head start: whoever needs it does it again on the way.
      }
    });
  } catch (const std::system_error&) {
    // No thread to be had: the work is done on the way instead.
  }
}

BackgroundTask::~BackgroundTask() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace tv
