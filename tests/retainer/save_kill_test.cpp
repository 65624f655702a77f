// The data file under sudden death: a child process saves the real store in a loop and is
// killed with SIGKILL at random moments; after every kill the file must read, and hold either
// the last save the child reported done or the one it was making, never an older or a partial
// ledger.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "retainer/data_store.h"
#include "retainer/store_data.h"
#include "support/clock.h"
#include "support/files.h"
#include "support/json.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// Enough clients that a save takes a while, so some kills land inside the write.
constexpr int kClients = 400;
constexpr int kRounds = 150;
constexpr auto kTimeBudget = std::chrono::seconds(20);

std::string counter_name(std::uint64_t n) { return "save " + std::to_string(n); }

// The number of the save a data file holds, read from its first client.
std::uint64_t counter_of(const StoreData& data) {
  const std::string& name = data.clients.at(0).name;
  return std::stoull(name.substr(name.find(' ') + 1));
}

// Saves forever from `next` on, writing each finished save's number to `ack`.
[[noreturn]] void save_forever(const std::string& path, std::uint64_t next, int ack) {
  const FixedClock clock(TimePoint{});
  DataStore store = DataStore::load_file(path, clock);
  if (store.load_problem) ::_exit(3);
  for (std::uint64_t n = next;; ++n) {
    store.data.clients.at(0).name = counter_name(n);
    if (!store.save()) ::_exit(4);
    if (::write(ack, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) ::_exit(5);
  }
}

TEST(SaveUnderKill, TheDataFileAlwaysHoldsTheLastSaveOrTheOneInFlight) {
  const fs::path dir = fs::temp_directory_path() / ("tallyvane-kill-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / std::string(kDataFileName)).string();

  StoreData first;
  for (int i = 0; i < kClients; ++i) {
    Client c;
    c.id = "client-" + std::to_string(i);
    c.name = i == 0 ? counter_name(0) : "Client " + std::to_string(i);
    first.clients.push_back(c);
  }
  auto first_text = data_file_text(first);
  ASSERT_TRUE(first_text.ok());
  ASSERT_TRUE(write_file_atomic(path, *first_text).ok());

  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delay_us(0, 20'000);
  std::uint64_t on_disk = 0;
  const auto deadline = std::chrono::steady_clock::now() + kTimeBudget;
  int rounds = 0;
  for (; rounds < kRounds && std::chrono::steady_clock::now() < deadline; ++rounds) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      save_forever(path, on_disk + 1, fds[1]);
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

    auto text = read_text_file(path);
    ASSERT_TRUE(text.ok()) << "round " << rounds << ": " << text.error();
    auto data = json::parse_text<StoreData>(*text);
    ASSERT_TRUE(data.ok()) << "round " << rounds << ": the data file does not read: " << data.error();
    ASSERT_EQ(data->clients.size(), static_cast<std::size_t>(kClients)) << "round " << rounds;
    const std::uint64_t held = counter_of(*data);
    ASSERT_TRUE(held == acked || held == acked + 1)
        << "round " << rounds << ": the file holds save " << held << " after save " << acked << " was done";
    on_disk = held;
  }
  EXPECT_GT(rounds, 0);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace tv
