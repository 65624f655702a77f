// The store's lock: one operation at a time, first come first served, never a parked thread,
// and released on every path.
#include "lib/runtime/store_state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <vector>

#include "lib/runtime/runtime.h"

namespace tv {
namespace {

using namespace std::chrono_literals;

// Holds the store until released, so a test can queue work behind it.
struct Latch {
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();

  StoreState::Operation hold() {
    return [this](DataStore&) {
      entered.set_value();
      released.wait();
    };
  }
};

TEST(StoreState, RunsWaitingOperationsInTheOrderTheyAskedWhileOtherWorkGoesOn) {
  StoreState store{DataStore{}};
  WorkerPool workers(2);
  Latch latch;
  store.enqueue(latch.hold());
  latch.entered.get_future().wait();

  // More waiting operations than worker threads, each queued from a worker as a command does.
  std::mutex log_mutex;
  std::vector<int> log;
  std::promise<void> all_done;
  constexpr int kWaiting = 6;
  for (int i = 0; i < kWaiting; ++i) {
    std::promise<void> queued;
    workers.post([&, i] {
      store.enqueue([&, i](DataStore&) {
        std::lock_guard lock(log_mutex);
        log.push_back(i);
        if (log.size() == kWaiting) all_done.set_value();
      });
      queued.set_value();
    });
    queued.get_future().wait();
  }

  // Work that needs no store still runs while the store is held.
  std::promise<void> unlocked_work;
  workers.post([&] { unlocked_work.set_value(); });
  EXPECT_EQ(unlocked_work.get_future().wait_for(5s), std::future_status::ready);
  {
    std::lock_guard lock(log_mutex);
    EXPECT_TRUE(log.empty());
  }

  latch.release.set_value();
  ASSERT_EQ(all_done.get_future().wait_for(5s), std::future_status::ready);
  EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(StoreState, AFailingOperationReleasesTheStore) {
  StoreState store{DataStore{}};
  store.enqueue([](DataStore&) { throw std::runtime_error("disk on fire"); });
  std::promise<std::string> next;
  store.enqueue([&](DataStore& s) { next.set_value("ran with path '" + s.path + "'"); });
  auto answer = next.get_future();
  ASSERT_EQ(answer.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(answer.get(), "ran with path ''");
}

TEST(StoreState, NeverRunsTwoOperationsAtOnce) {
  StoreState store{DataStore{}};
  WorkerPool workers(4);
  std::atomic<int> inside{0};
  std::atomic<int> overlaps{0};
  std::atomic<int> finished{0};
  std::promise<void> done;
  constexpr int kOps = 200;
  for (int i = 0; i < kOps; ++i) {
    workers.post([&] {
      store.enqueue([&](DataStore& s) {
        if (inside.fetch_add(1) != 0) ++overlaps;
        s.path += "x";
        std::this_thread::yield();
        inside.fetch_sub(1);
        if (finished.fetch_add(1) + 1 == kOps) done.set_value();
      });
    });
  }
  ASSERT_EQ(done.get_future().wait_for(10s), std::future_status::ready);
  EXPECT_EQ(overlaps.load(), 0);
  std::promise<std::size_t> length;
  store.enqueue([&](DataStore& s) { length.set_value(s.path.size()); });
  EXPECT_EQ(length.get_future().get(), static_cast<std::size_t>(kOps));
}

}  // namespace
}  // namespace tv
