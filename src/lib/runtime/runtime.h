// Where the asynchronous commands run: a small pool of worker threads; a pool of one thread is
// the serial queue that runs one closure at a time in the order they were posted (the store's
// lock).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tv {

using Task = std::function<void()>;

// Runs posted tasks somewhere else, later. Tests use a hand-driven one.
class Executor {
 public:
  virtual ~Executor() = default;
  virtual void post(Task task) = 0;
};

// A fixed set of threads taking tasks from one FIFO queue. A task that throws is dropped with
// its exception; the thread goes on. The destructor lets queued tasks finish, then joins.
// With one thread the tasks run strictly one after another, first posted first run. Posting
// never blocks the caller and parks no thread per waiter, so any number of waiting tasks costs
// only queue entries.
class WorkerPool final : public Executor {
 public:
  explicit WorkerPool(std::size_t threads = 4);
  ~WorkerPool() override;
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void post(Task task) override;

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// Runs one task on a thread of its own at a low priority: work the program will need later (the
// PDF writer's fonts) is done ahead without taking the processor from the start-up. The
// destructor waits for the task to end.
class BackgroundTask {
 public:
  explicit BackgroundTask(Task task);
  ~BackgroundTask();
  BackgroundTask(const BackgroundTask&) = delete;
  BackgroundTask& operator=(const BackgroundTask&) = delete;

 private:
  std::thread thread_;
};

}  // namespace tv
