// The threads of a job: every part run once, the first on the calling thread; a piece started
// beside runs whether or not a thread is had, and one left to the asker runs on it, when asked.
#include "support/side_threads.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(SideThreads, EveryPartOnceTheFirstOnTheCallingThread) {
  EXPECT_GE(job_threads(), 1u);
  EXPECT_LE(job_threads(), 4u);
  for (std::size_t count : {0, 1, 2, 5, 9}) {
    std::vector<std::atomic<int>> runs(count);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::thread::id first;
    run_side_by_side(count, [&](std::size_t k) {
      ++runs[k];
      std::lock_guard lock(mutex);
      threads.insert(std::this_thread::get_id());
      if (k == 0) first = std::this_thread::get_id();
    });
    for (std::size_t k = 0; k < count; ++k) EXPECT_EQ(runs[k].load(), 1) << count << " parts, part " << k;
    if (count > 0) EXPECT_EQ(first, std::this_thread::get_id()) << count;
    EXPECT_LE(threads.size(), std::max<std::size_t>(count, 1)) << count;
  }
}

TEST(SideThreads, StartedWorkIsDoneOnceJoined) {
  std::atomic<int> done{0};
  SideThreads threads;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(threads.start([&] { ++done; }));
  threads.join();
  EXPECT_EQ(done.load(), 3);
  threads.join();  // nothing left to join
  EXPECT_EQ(done.load(), 3);
}

TEST(SideThreads, WorkLeftToTheAskerRunsOnItWhenAsked) {
  std::atomic<bool> ran{false};
  std::thread::id ran_on;
  auto later = start_when_asked([&] {
    ran = true;
    ran_on = std::this_thread::get_id();
    return 7;
  });
  EXPECT_FALSE(ran.load());
  EXPECT_EQ(later.get(), 7);
  EXPECT_TRUE(ran.load());
  EXPECT_EQ(ran_on, std::this_thread::get_id());

  auto beside = start_beside([] { return 8; });
  EXPECT_EQ(beside.get(), 8);
}

}  // namespace
}  // namespace tv
