// The data file under sudden death: a child process saves the real store in a loop and is
// killed with SIGKILL at random moments; after every kill the file must read, and hold either
// the last save the child reported done or the one it was making, never an older or a partial
// ledger.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "test_support/kill_test_support.h"
#include "retainer/ledger/data_store.h"
#include "retainer/ledger/store_data.h"
#include "support/clock.h"
#include "support/files.h"
#include "support/json/json.h"
#include "test_support/temp_folder.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// Enough clients that a save takes a while, so some kills land inside the write.
constexpr int kClients = 400;

std::string counter_name(std::uint64_t n) { return "save " + std::to_string(n); }

// The number of the save a data file holds, read from its first client.
std::uint64_t counter_of(const StoreData& data) {
  const std::string& name = data.clients.at(0).name;
  return std::stoull(name.substr(name.find(' ') + 1));
}

TEST(SaveUnderKill, TheDataFileAlwaysHoldsTheLastSaveOrTheOneInFlight) {
  const testing::TempFolder dir;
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

  const auto save_forever = [&](std::uint64_t next, int ack) {
    const FixedClock clock(TimePoint{});
    DataStore store = DataStore::load_file(path, clock);
    if (store.load_problem) ::_exit(3);
    for (std::uint64_t n = next;; ++n) {
      store.data.clients.at(0).name = counter_name(n);
      if (!store.save()) ::_exit(4);
      kill_testing::acknowledge(ack, n);
    }
  };
  const auto read_held = [&]() -> Result<std::uint64_t> {
    auto text = read_text_file(path);
    if (!text) return fail(text.error());
    auto data = json::parse_text<StoreData>(*text);
    if (!data) return fail("the data file does not read: " + data.error());
    if (data->clients.size() != static_cast<std::size_t>(kClients)) return fail("the data file lost clients");
    return counter_of(*data);
  };
  kill_testing::expect_last_or_in_flight(kill_testing::KillPlan{}, 0, save_forever, read_held);
}

}  // namespace
}  // namespace tv
