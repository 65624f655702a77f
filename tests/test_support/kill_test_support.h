// Saving under sudden death: a child process saves in a loop, numbering its saves and reporting
// each finished one through a pipe, and is killed with SIGKILL at a random moment; then the
// file must hold the last save reported done or the one in flight. Shared by the tests of the
// data file and of the settings file.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "support/result.h"

namespace tv::kill_testing {

// In the child: reports save `n` as finished (a broken pipe ends the child).
inline void acknowledge(int ack, std::uint64_t n) {
  if (::write(ack, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) ::_exit(5);
}

// Saves numbered `first`, `first + 1`, ... for ever, acknowledging each; exits (never returns)
// on a failure.
using SaveForever = std::function<void(std::uint64_t first, int ack)>;
// Reads the file after a kill and answers the number of the save it holds, or why it does not
// read.
using ReadHeld = std::function<Result<std::uint64_t>()>;

struct KillPlan {
  int rounds = 150;
  std::chrono::seconds budget{20};
  std::chrono::microseconds longest_delay{20'000};
  unsigned seed = 12345;
};

// Runs the rounds (as many as the plan allows in its time) starting from save `on_disk`, the
// number the file holds now. Fails the test at the first round whose file does not read or
// holds anything but the last acknowledged save or the next one.
inline void expect_last_or_in_flight(const KillPlan& plan, std::uint64_t on_disk, const SaveForever& save_forever,
                                     const ReadHeld& read_held) {
  std::mt19937 random(plan.seed);
  std::uniform_int_distribution<long> delay_us(0, static_cast<long>(plan.longest_delay.count()));
  const auto deadline = std::chrono::steady_clock::now() + plan.budget;
  int round = 0;
  for (; round < plan.rounds && std::chrono::steady_clock::now() < deadline; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      save_forever(on_disk + 1, fds[1]);
      ::_exit(6);
    }
    ::close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the saving child stopped by itself with status " << status;

    std::uint64_t acked = on_disk;
    std::uint64_t n = 0;
    while (::read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) acked = n;
    ::close(fds[0]);

    auto held = read_held();
    ASSERT_TRUE(held.ok()) << "round " << round << ": " << held.error();
    ASSERT_TRUE(*held == acked || *held == acked + 1)
        << "round " << round << ": the file holds save " << *held << " after save " << acked << " was done";
    on_disk = *held;
  }
  EXPECT_GT(round, 0);
}

}  // namespace tv::kill_testing
