// Turns at the store: operations run in the order their turns were taken, whatever order they
// arrive in, and a turn given up never holds up the ones after it.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "lib/runtime/store_state.h"

namespace tv {
namespace {

class StoreTurns : public ::testing::Test {
 protected:
  StoreState::Operation note(std::string name) {
    return [this, name = std::move(name)](DataStore&) {
      std::lock_guard lock(mutex_);
      ran_.push_back(name);
    };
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

}  // namespace
}  // namespace tv
