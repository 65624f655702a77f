// Opening an exported file from a worker thread: the launch runs on the thread that runs the
// main context, and its outcome comes back to the waiting worker.
#include "lib/shell/file_opener.h"

#include <gtest/gtest.h>
#include <glib.h>

#include <atomic>
#include <future>
#include <thread>

#include "test_support/temp_folder.h"

namespace tv {
namespace {

using namespace std::chrono_literals;

// Runs the default main context on this thread until `done` is ready.
template <class T>
T run_main_until(std::future<T>& done) {
  while (done.wait_for(0s) != std::future_status::ready) g_main_context_iteration(nullptr, FALSE);
  return done.get();
}

TEST(MainThreadOpener, LaunchesOnTheMainThreadAndAnswersTheWorker) {
  struct Case {
    std::string failure;  // the desktop's text; empty for a launch that worked
  };
  const Case cases[] = {{""}, {"No application is registered as handling this file"}};
  for (const auto& c : cases) {
    const std::thread::id main_thread = std::this_thread::get_id();
    std::atomic<bool> launched_on_main{false};
    std::string launched_path;
    MainThreadOpener opener([&](const std::string& path, std::function<void(Status)> done) {
      launched_on_main = std::this_thread::get_id() == main_thread;
      launched_path = path;
      done(c.failure.empty() ? Status{} : Status{fail(c.failure)});
    });
    auto worker = std::async(std::launch::async, [&] { return opener.open("/home/u/out/tallyvane-2026-05-01-2026-05-31.csv"); });
    const Status opened = run_main_until(worker);
    EXPECT_TRUE(launched_on_main) << c.failure;
    EXPECT_EQ(launched_path, "/home/u/out/tallyvane-2026-05-01-2026-05-31.csv");
    EXPECT_EQ(opened.ok(), c.failure.empty()) << c.failure;
    if (!c.failure.empty()) {
      EXPECT_EQ(opened.error(), c.failure);
    }
  }
}

TEST(MainThreadOpener, TheCommandsFailureTextCarriesTheDesktopsText) {
  testing::TempFolder folder;
  const std::string file = folder.write("tallyvane-invoice-202605-acme.pdf", "%PDF");
  MainThreadOpener opener([](const std::string&, std::function<void(Status)> done) { done(fail("no handler")); });
  auto worker = std::async(std::launch::async, [&] { return open_path_with_system(opener, file); });
  const Status opened = run_main_until(worker);
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error(), "Failed to open file: no handler");
}

TEST(MainThreadOpener, ADesktopThatNeverAnswersEndsTheWait) {
  std::function<void(Status)> kept;  // answered only after the worker gave up
  MainThreadOpener opener([&](const std::string&, std::function<void(Status)> done) { kept = std::move(done); },
                          50ms);
  auto worker = std::async(std::launch::async, [&] { return opener.open("/x.pdf"); });
  const Status opened = run_main_until(worker);
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error(), "the desktop did not answer");
  ASSERT_TRUE(kept);
  kept({});  // a late answer goes nowhere and breaks nothing
}

TEST(MainThreadOpener, TheMainThreadItselfIsRefusedInsteadOfWaitingForItself) {
  bool launched = false;
  MainThreadOpener opener([&](const std::string&, std::function<void(Status)> done) {
    launched = true;
    done({});
  });
  ASSERT_TRUE(g_main_context_acquire(nullptr));
  const Status opened = opener.open("/x.pdf");
  g_main_context_release(nullptr);
  EXPECT_FALSE(opened.ok());
  // Nothing is left queued to launch later either.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_FALSE(launched);
}

}  // namespace
}  // namespace tv
