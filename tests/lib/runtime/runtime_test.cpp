// Work done ahead on a thread of its own: at a lower priority than the program's own threads,
// waited for when it is dropped, and a task that throws takes nothing down with it.
#include "lib/runtime/runtime.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace tv {
namespace {

int own_nice() { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())); }

TEST(BackgroundTask, RunsBelowTheCallersPriorityAndIsWaitedFor) {
  const int caller = own_nice();
  std::atomic<int> inside{-100};
  std::atomic<bool> done{false};
  {
    BackgroundTask task([&] {
      inside = own_nice();
      done = true;
    });
  }
  EXPECT_TRUE(done);
  // Nice 10, or the caller's own when that is lower already.
  EXPECT_EQ(inside.load(), std::max(caller, 10));
  EXPECT_EQ(own_nice(), caller);
}

TEST(BackgroundTask, ATaskThatThrowsEndsOnlyItself) {
  std::atomic<bool> after{false};
  {
    BackgroundTask failing([] { throw std::runtime_error("the fonts did not load"); });
    BackgroundTask next([&] { after = true; });
  }
  EXPECT_TRUE(after);
}

}  // namespace
}  // namespace tv
