// The threads a job of the core starts beside the calling one (a large file read in parts, a long
// ledger's stretches made and read at once, an export's count saved beside its file): how many
// one job spreads over, and handing them their work so that a thread that cannot be had leaves
// its work to the calling thread instead of failing the job. The threads are kept for the run
// once started (kept_threads.h). The commands' workers are the runtime's own.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace tv {

// How many threads one job spreads over, the calling one included: the processors this process
// may use, at least 1 and at most 4 (more add little and take the ones the window and the other
// saves use).
std::size_t job_threads();

// Work run on threads beside the calling one, each piece on one thread, all waited for by join()
// or when the group goes.
class SideThreads {
 public:
  SideThreads() = default;
  SideThreads(const SideThreads&) = delete;
  SideThreads& operator=(const SideThreads&) = delete;
  ~SideThreads() { join(); }

  // Starts `work` on a thread beside this one; false, with nothing started, when no thread can
  // be had, and the caller does that work itself.
  bool start(std::function<void()> work);
  void join();

 private:
  std::mutex mutex_;
  std::condition_variable finished_;
  std::size_t running_ = 0;
};

// Runs part(0) .. part(count - 1), the first on this thread and the others on threads of their
// own while they can be had (the rest on this thread too), and returns when all have.
void run_side_by_side(std::size_t count, const std::function<void(std::size_t)>& part);

namespace side_detail {

// What a piece of work started beside comes to: its value or what it threw, once it is done.
template <class R>
class Outcome {
 public:
  virtual ~Outcome() = default;
  void run() {
    try {
      value_.emplace(make());
    } catch (...) {
      thrown_ = std::current_exception();
    }
    std::lock_guard lock(mutex_);
    done_ = true;
    finished_.notify_all();
  }
  void wait() {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return done_; });
  }
  R take() {
    if (thrown_) std::rethrow_exception(thrown_);
    return std::move(*value_);
  }

 private:
  virtual R make() = 0;
  std::mutex mutex_;
  std::condition_variable finished_;
  bool done_ = false;
  std::optional<R> value_;
  std::exception_ptr thrown_;
};

template <class R, class Work>
class Job final : public Outcome<R> {
 public:
  explicit Job(Work work) : work_(std::move(work)) {}

 private:
  R make() override { return work_(); }
  Work work_;
};

bool run_beside(std::function<void()> work);

}  // namespace side_detail

// The result of a piece of work started beside the calling thread (start_beside) or left to it
// (start_when_asked): get() gives it, waiting for the work or doing it there and then, and what
// the work threw is thrown again there. Work that was started is waited for when this goes too,
// so that it never outlives what it uses.
template <class R>
class Beside {
 public:
  Beside() = default;
  Beside(Beside&&) noexcept = default;
  Beside& operator=(Beside&& other) noexcept {
    settle();
    outcome_ = std::move(other.outcome_);
    started_ = other.started_;
    return *this;
  }
  Beside(const Beside&) = delete;
  Beside& operator=(const Beside&) = delete;
  ~Beside() { settle(); }

  // Whether there is a result to ask for: false once get() has given it.
  bool valid() const { return outcome_ != nullptr; }

  R get() {
    std::shared_ptr<side_detail::Outcome<R>> outcome = std::move(outcome_);
    if (started_) {
      outcome->wait();
    } else {
      outcome->run();
    }
    return outcome->take();
  }

 private:
  template <class Work>
  friend auto start_beside(Work&& work);
  template <class Work>
  friend auto start_when_asked(Work&& work);

  Beside(std::shared_ptr<side_detail::Outcome<R>> outcome, bool started)
      : outcome_(std::move(outcome)), started_(started) {}

  void settle() {
    if (outcome_ && started_) outcome_->wait();
    outcome_.reset();
  }

  std::shared_ptr<side_detail::Outcome<R>> outcome_;
  bool started_ = false;
};

// `work` started on a thread beside this one, or, when none can be had, run when its result is
// first asked for, on the thread that asks.
template <class Work>
auto start_beside(Work&& work) {
  using R = std::invoke_result_t<std::decay_t<Work>&>;
  auto outcome = std::make_shared<side_detail::Job<R, std::decay_t<Work>>>(std::forward<Work>(work));
  const bool started = side_detail::run_beside([outcome] { outcome->run(); });
  return Beside<R>(std::move(outcome), started);
}

// `work` run when its result is first asked for, on the thread that asks: a piece of a job that
// the calling thread takes itself, handled like the ones started beside it.
template <class Work>
auto start_when_asked(Work&& work) {
  using R = std::invoke_result_t<std::decay_t<Work>&>;
  auto outcome = std::make_shared<side_detail::Job<R, std::decay_t<Work>>>(std::forward<Work>(work));
  return Beside<R>(std::move(outcome), false);
}

}  // namespace tv
