// The turns at the ledger: operations queued in turn order, whatever order they arrive in.
#include "lib/runtime/store_state.h"

#include <cassert>
#include <utility>

namespace tv {

std::shared_ptr<StoreTurn> StoreState::take_turn() {
  std::lock_guard lock(turns_mutex_);
  return std::make_shared<StoreTurn>(*this, next_turn_++);
}

void StoreState::enqueue(Operation op) { take_turn()->enqueue(std::move(op)); }

void StoreState::settle(std::uint64_t turn, Operation op) {
  std::lock_guard lock(turns_mutex_);
  settled_.emplace(turn, std::move(op));
  for (auto it = settled_.find(next_to_queue_); it != settled_.end(); it = settled_.find(next_to_queue_)) {
    Operation ready = std::move(it->second);
    settled_.erase(it);
    ++next_to_queue_;
    if (ready) queue_.post([this, ready = std::move(ready)] { ready(store_); });
  }
}

StoreTurn::~StoreTurn() {
  if (!used_.exchange(true)) store_.settle(number_, nullptr);
}

void StoreTurn::enqueue(StoreState::Operation op) {
  if (used_.exchange(true)) {
    assert(!"a store turn was used twice");
    store_.enqueue(std::move(op));  // never lost, only out of turn
    return;
  }
  store_.settle(number_, std::move(op));
}

}  // namespace tv
