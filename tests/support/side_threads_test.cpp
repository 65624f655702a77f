// The threads of a job: every part run once, the first on the calling thread; a piece started
// beside runs whether or not a thread is had, and one left to the asker runs on it, when asked;
// the threads are kept from one job to the next, and a result that goes waits for its work.
#include "support/side_threads.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/run_in_child.h"

namespace tv {
namespace {

TEST(SideThreads, EveryPartOnceTheFirstOnTheCallingThread) {
  EXPECT_GE(job_threads(), 1u);
  EXPECT_LE(job_threads(), 4u);
  // No more than the processors the process may use: more would only take turns on them.
  cpu_set_t allowed;
  ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
  EXPECT_LE(job_threads(), static_cast<std::size_t>(CPU_COUNT(&allowed)));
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

TEST(SideThreads, LaterJobsRunOnTheThreadsOfEarlierOnes) {
  // Thread ids come back once a thread has ended; the system's task ids do not, so they tell a
  // kept thread from a new one.
  std::mutex mutex;
  std::set<pid_t> helpers;
  constexpr int kJobs = 30;
  for (int job = 0; job < kJobs; ++job) {
    run_side_by_side(3, [&](std::size_t k) {
      if (k == 0) return;
      std::lock_guard lock(mutex);
      helpers.insert(::gettid());
    });
  }
  EXPECT_EQ(helpers.count(::gettid()), 0u) << "a part beside the caller ran on it";
  // Two parts of every job beside the caller: a thread each, and at times one more while a kept
  // thread is still on its way back from the job before.
  EXPECT_LE(helpers.size(), 8u) << "side work started a thread of its own per job";
}

TEST(SideThreads, AResultThatGoesWaitsForItsWork) {
  std::atomic<bool> finished{false};
  {
    auto result = start_beside([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      finished = true;
      return 1;
    });
  }
  EXPECT_TRUE(finished.load());
}

TEST(SideThreads, WhatTheWorkThrewIsThrownWhereItsResultIsAsked) {
  auto beside = start_beside([]() -> int { throw std::runtime_error("beside"); });
  EXPECT_THROW(beside.get(), std::runtime_error);
  EXPECT_FALSE(beside.valid());
  auto later = start_when_asked([]() -> int { throw std::runtime_error("later"); });
  EXPECT_THROW(later.get(), std::runtime_error);
  // The next job still has its threads.
  auto next = start_beside([] { return 3; });
  EXPECT_EQ(next.get(), 3);
}

TEST(SideThreads, WorkThatCanOnlyBeMovedIsStartedAndAnswered) {
  auto text = std::make_unique<std::string>("moved");
  auto beside = start_beside([text = std::move(text)] { return *text; });
  EXPECT_EQ(beside.get(), "moved");
  // Results are moved, as the stretches of a ledger are gathered.
  std::vector<Beside<int>> results;
  for (int i = 0; i < 5; ++i) results.push_back(start_beside([i] { return i * i; }));
  int sum = 0;
  for (auto& result : results) sum += result.get();
  EXPECT_EQ(sum, 0 + 1 + 4 + 9 + 16);
}

TEST(SideThreads, AForkedChildRunsItsJobsOnThreadsOfItsOwn) {
  // The parent's threads are kept and idle now; the child has none of them.
  run_side_by_side(3, [](std::size_t) {});
  const auto child = testing::run_in_child([] {
    std::atomic<int> parts{0};
    run_side_by_side(3, [&](std::size_t) { ++parts; });
    auto beside = start_beside([] { return 4; });
    return std::to_string(parts.load() + beside.get());
  });
  EXPECT_FALSE(child.timed_out);
  EXPECT_EQ(child.answer, "7");
}

}  // namespace
}  // namespace tv
