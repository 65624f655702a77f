// Parts are claimed in order from one counter, by the helpers and by the calling thread alike;
// finished parts wait in their slots until their turn to be put.
#include "support/parts_in_order.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "support/side_threads.h"

namespace tv {

namespace {

class PartBoard {
 public:
  PartBoard(std::size_t count, std::size_t window, const std::function<std::string(std::size_t)>& make)
      : count_(count), window_(window == 0 ? 1 : window), make_(make), slots_(count) {}

  // A helper: makes the next part to be made while there is one within the window.
  void help() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return stopped_ || next_to_make_ >= count_ || claimable(); });
      if (stopped_ || next_to_make_ >= count_) return;
      make_one(lock);
    }
  }

  // The calling thread: part i once made (by anyone), or nothing after a failure.
  std::optional<std::string> take(std::size_t i) {
    std::unique_lock lock(mutex_);
    while (!slots_[i] && !stopped_) {
      if (claimable()) {
        make_one(lock);
      } else {
        changed_.wait(lock);
      }
    }
    if (stopped_) return std::nullopt;
    std::string part = std::move(*slots_[i]);
    slots_[i].reset();
    next_to_put_ = i + 1;
    changed_.notify_all();
    return part;
  }

  void stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
  }

  std::exception_ptr failure() const { return failure_; }

 private:
  bool claimable() const { return next_to_make_ < count_ && next_to_make_ < next_to_put_ + window_; }

  // Called with the lock held and a part claimable; makes it without the lock.
  void make_one(std::unique_lock<std::mutex>& lock) {
    const std::size_t i = next_to_make_++;
    lock.unlock();
    std::optional<std::string> part;
    std::exception_ptr thrown;
    try {
      part = make_(i);
    } catch (...) {
      thrown = std::current_exception();
    }
    lock.lock();
    if (thrown) {
      if (!failure_) failure_ = thrown;
      stopped_ = true;
    } else {
      slots_[i] = std::move(part);
    }
    changed_.notify_all();
  }

  const std::size_t count_;
  const std::size_t window_;
  const std::function<std::string(std::size_t)>& make_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::optional<std::string>> slots_;
  std::size_t next_to_make_ = 0;
  std::size_t next_to_put_ = 0;
  bool stopped_ = false;
  std::exception_ptr failure_;
};

}  // namespace

void make_parts_in_order(std::size_t count, const std::function<std::string(std::size_t)>& make,
                         const std::function<void(std::string)>& put, std::size_t helpers, std::size_t window) {
  PartBoard board(count, window, make);
  SideThreads threads;
  for (std::size_t h = 0; h < helpers && h + 1 < count; ++h) {
    // No more threads to be had: fewer hands, same result.
    if (!threads.start([&board] { board.help(); })) break;
  }
  std::exception_ptr put_failure;
  for (std::size_t i = 0; i < count; ++i) {
    auto part = board.take(i);
    if (!part) break;
    try {
      put(std::move(*part));
    } catch (...) {
      put_failure = std::current_exception();
      break;
    }
  }
  board.stop();
  threads.join();
  if (board.failure()) std::rethrow_exception(board.failure());
  if (put_failure) std::rethrow_exception(put_failure);
}

}  // namespace tv
