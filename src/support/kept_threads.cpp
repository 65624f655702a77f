// Kept threads wait for work on a condition of their own. A thread is started on one processor
// and then let loose: this system puts a new thread on its starter's processor and wakes a
// sleeping one where it last ran, so a thread started there would wait for its starter to pause
// before doing anything, and every later wake would queue it behind the thread that woke it.
#include "support/kept_threads.h"

#include <pthread.h>
#include <sched.h>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace tv {

namespace {

class KeptThreads {
 public:
  bool run(std::function<void()>& work) {
    std::unique_lock lock(mutex_);
    if (!idle_.empty()) {
      Kept* kept = idle_.back();
      idle_.pop_back();
      kept->work = std::move(work);
      kept->wake.notify_one();
      return true;
    }
    return start(work);
  }

 private:
  struct Kept {
    std::condition_variable wake;
    std::function<void()> work;  // set while it has work
  };

  struct Start {
    KeptThreads* threads;
    Kept* kept;
    cpu_set_t allowed;
  };

  // Called with the lock held.
  bool start(std::function<void()>& work) {
    auto* kept = new Kept;
    auto* begin = new Start{this, kept, {}};
    pthread_attr_t attr;
    if (::pthread_attr_init(&attr) != 0) {
      delete begin;
      delete kept;
      return false;
    }
    if (::sched_getaffinity(0, sizeof begin->allowed, &begin->allowed) == 0) {
      if (auto first = first_processor(begin->allowed)) (void)::pthread_attr_setaffinity_np(&attr, sizeof *first, &*first);
    }
    kept->work = std::move(work);
    pthread_t thread;
    const bool started = ::pthread_create(&thread, &attr, &KeptThreads::serve, begin) == 0;
    ::pthread_attr_destroy(&attr);
    if (!started) {
      work = std::move(kept->work);
      delete begin;
      delete kept;
      return false;
    }
    ::pthread_detach(thread);
    ++started_;
    return true;
  }

  // The processor a new thread starts on: of those allowed, one after the calling thread's,
  // each new thread the next, never the caller's own; nothing with only one allowed.
  std::optional<cpu_set_t> first_processor(const cpu_set_t& allowed) const {
    std::vector<int> processors;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &allowed)) processors.push_back(cpu);
    }
    if (processors.size() < 2) return std::nullopt;
    const int here = ::sched_getcpu();
    std::size_t at = 0;
    while (at < processors.size() && processors[at] != here) ++at;
    if (at == processors.size()) at = 0;
    const std::size_t others = processors.size() - 1;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processors[(at + 1 + started_ % others) % processors.size()], &one);
    return one;
  }

  static void* serve(void* begin) {
    const Start start = *static_cast<Start*>(begin);
    delete static_cast<Start*>(begin);
    // Started where it was put; from here on the system may move it wherever it is allowed.
    (void)::sched_setaffinity(0, sizeof start.allowed, &start.allowed);
    start.threads->serve(*start.kept);
    return nullptr;
  }

  [[noreturn]] void serve(Kept& kept) {
    std::unique_lock lock(mutex_);
    for (;;) {
      kept.wake.wait(lock, [&] { return static_cast<bool>(kept.work); });
      std::function<void()> work = std::move(kept.work);
      kept.work = nullptr;
      lock.unlock();
      work();
      // What the work holds goes before the thread takes other work.
      work = nullptr;
      lock.lock();
      idle_.push_back(&kept);
    }
  }

  std::mutex mutex_;
  std::vector<Kept*> idle_;
  std::size_t started_ = 0;
};

// Its threads wait on it until the process ends; a child of fork() starts its own as it needs
// them.
KeptThreads& kept_threads() { return of_the_run<KeptThreads>(); }

}  // namespace

bool run_on_kept_thread(std::function<void()> work) { return kept_threads().run(work); }

}  // namespace tv
