// Turns at the store: operations run in the order their turns were taken, whatever order they
// arrive in, a turn given up never holds up the ones after it, and reads behind a change that
// waits for the data file go first.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "lib/runtime/store_state.h"
#include "retainer/ledger/store_edit.h"

namespace tv {
namespace {

class StoreTurns : public ::testing::Test {
 protected:
  void log(const std::string& name) {
    std::lock_guard lock(mutex_);
    ran_.push_back(name);
  }
  StoreState::Operation note(std::string name) {
    return [this, name = std::move(name)](DataStore&) { log(name); };
  }

  // Waits until everything queued so far has run and answers what ran, in order.
  std::vector<std::string> ran() {
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    store_.enqueue([done](DataStore&) { done->set_value(); });
    EXPECT_EQ(finished.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    std::lock_guard lock(mutex_);
    return ran_;
  }

  StoreState store_{DataStore{}};
  std::mutex mutex_;
  std::vector<std::string> ran_;
};

TEST_F(StoreTurns, OperationsRunInTurnOrderAndAGivenUpTurnIsSkipped) {
  auto first = store_.take_turn();
  auto second = store_.take_turn();
  auto third = store_.take_turn();
  auto fourth = store_.take_turn();
  third->enqueue(note("third"));
  fourth->enqueue(note("fourth"));
  first->enqueue(note("first"));
  second.reset();  // its command's arguments were refused
  EXPECT_EQ(ran(), (std::vector<std::string>{"first", "third", "fourth"}));
}

TEST_F(StoreTurns, AnOperationQueuedWithoutATurnWaitsForEveryTurnTakenBeforeIt) {
  auto earlier = store_.take_turn();
  store_.enqueue(note("queued later"));
  auto done = std::make_shared<std::promise<void>>();
  auto later_ran = done->get_future();
  store_.enqueue([done](DataStore&) { done->set_value(); });
  EXPECT_EQ(later_ran.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  earlier->enqueue(note("sent earlier"));
  EXPECT_EQ(ran(), (std::vector<std::string>{"sent earlier", "queued later"}));
}

// A change that waits for its turn at the data file (another session saving) has changed nothing
// yet: the reads queued behind it are answered meanwhile, in order; the changes keep their turns.
TEST_F(StoreTurns, ReadsBehindAChangeThatWaitsForTheFileRunMeanwhile) {
  auto change = store_.take_turn(StoreAccess::Changes);
  auto first_read = store_.take_turn(StoreAccess::Reads);
  auto next_change = store_.take_turn(StoreAccess::Changes);
  auto second_read = store_.take_turn(StoreAccess::Reads);
  first_read->enqueue(note("first read"));
  next_change->enqueue(note("next change"));
  second_read->enqueue(note("second read"));
  change->enqueue([this](DataStore&) {
    log("change waits");
    WhileChangeWaits::run();  // what its wait for the file does between tries
    log("change saved");
  });
  EXPECT_EQ(ran(), (std::vector<std::string>{"change waits", "first read", "second read", "change saved", "next change"}));
}

}  // namespace
}  // namespace tv
