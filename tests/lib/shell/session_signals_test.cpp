// The end-of-session signals held back and read on the main loop, each case in a process of its
// own (no window needed): a signal before anyone takes them ends the program as it always did,
// and once taken every one of them reaches the main loop, held or let through.
#include "lib/shell/session_signals.h"

#include <gtest/gtest.h>

#include <glib.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "test_support/run_in_child.h"

namespace tv {
namespace {

// Runs the main loop until `done` or for five seconds.
template <class Done>
bool loop_until(Done done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  return true;
}

bool holds(int signal) {
  sigset_t now;
  pthread_sigmask(SIG_SETMASK, nullptr, &now);
  return sigismember(&now, signal) == 1;
}

TEST(SessionSignals, BeforeAnyoneTakesThemOneEndsTheProgramAsItAlwaysDid) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    const auto outcome = testing::run_in_child([&]() -> std::string {
      hold_session_end_signals();
      ::kill(::getpid(), signal);
      loop_until([] { return false; });
      return "still running";
    });
    EXPECT_EQ(outcome.signal, signal) << outcome.answer;
  }
}

TEST(SessionSignals, OnceTakenEachReachesTheMainLoopWhetherHeldOrLetThrough) {
  const auto outcome = testing::run_in_child([]() -> std::string {
    hold_session_end_signals();
    int ended = 0;
    on_session_end_signal([&] { ++ended; });
    std::string seen;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
      const int before = ended;
      ::kill(::getpid(), signal);
      seen += holds(signal) && loop_until([&] { return ended == before + 1; }) ? "held " : "lost ";
    }
    {
      const SessionSignalsLetThrough starting_a_program;
      const int before = ended;
      ::kill(::getpid(), SIGTERM);
      seen += !holds(SIGTERM) && loop_until([&] { return ended == before + 1; }) ? "let-through " : "lost ";
    }
    seen += holds(SIGTERM) && holds(SIGHUP) && holds(SIGINT) ? "held-again" : "not-held";
    return seen;
  });
  EXPECT_EQ(outcome.signal, 0);
  EXPECT_EQ(outcome.answer, "held held held let-through held-again");
}

}  // namespace
}  // namespace tv
