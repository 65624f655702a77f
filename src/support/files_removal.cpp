// Removing files on a thread beside the caller's: the system frees a file's blocks when its last
// name goes, and for a large file that takes longer than the rest of a save's rename and sync.
#include <sys/resource.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "support/files.h"
#include "support/kept_threads.h"

namespace tv {
namespace {

// Below the commands and the page's work: nothing waits for a removal but a test.
constexpr int kRemovalNice = 10;

struct Removals {
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable done;
  std::deque<std::string> waiting;
  bool removing = false;
  bool started = false;
};

// The thread that removes may still be at work when the program ends; a child of fork() starts
// its own when it removes.
Removals& removals() { return of_the_run<Removals>(); }

void remove_in_turn(Removals* r) {
  (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kRemovalNice);
  std::unique_lock lock(r->mutex);
  for (;;) {
    r->wake.wait(lock, [&] { return !r->waiting.empty(); });
    const std::string path = std::move(r->waiting.front());
    r->waiting.pop_front();
    r->removing = true;
    lock.unlock();
    ::unlink(path.c_str());
    lock.lock();
    r->removing = false;
    if (r->waiting.empty()) r->done.notify_all();
  }
}

}  // namespace

void remove_beside(std::string path) {
  Removals& r = removals();
  {
    std::lock_guard lock(r.mutex);
    if (!r.started) {
      try {
        std::thread(remove_in_turn, &r).detach();
        r.started = true;
      } catch (const std::system_error&) {
      }
    }
    if (r.started) {
      r.waiting.push_back(std::move(path));
      r.wake.notify_one();
      return;
    }
  }
  // No thread to be had: the caller waits for this one.
  ::unlink(path.c_str());
}

void wait_for_removals() {
  Removals& r = removals();
  std::unique_lock lock(r.mutex);
  r.done.wait(lock, [&] { return r.waiting.empty() && !r.removing; });
}

}  // namespace tv
