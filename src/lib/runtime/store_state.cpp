// The turns at the ledger: operations queued in turn order, whatever order they arrive in, and
// the reads answered while a change waits for the data file.
#include "lib/runtime/store_state.h"

#include <cassert>
#include <utility>
#include <vector>

#include "retainer/ledger/store_edit.h"

namespace tv {

std::shared_ptr<StoreTurn> StoreState::take_turn(StoreAccess access) {
  std::lock_guard lock(turns_mutex_);
  return std::make_shared<StoreTurn>(*this, next_turn_++, access);
}

void StoreState::enqueue(Operation op) { take_turn()->enqueue(std::move(op)); }

void StoreState::settle(std::uint64_t turn, Queued queued) {
  std::lock_guard lock(turns_mutex_);
  settled_.emplace(turn, std::move(queued));
  for (auto it = settled_.find(next_to_queue_); it != settled_.end(); it = settled_.find(next_to_queue_)) {
    Queued ready = std::move(it->second);
    settled_.erase(it);
    ++next_to_queue_;
    if (!ready.op) continue;
    ready_.push_back(std::move(ready));
    queue_.post([this] { run_next(); });
  }
}

void StoreState::run_next() {
  Operation op;
  {
    std::lock_guard lock(turns_mutex_);
    if (ready_.empty()) return;  // answered while a change waited
    op = std::move(ready_.front().op);
    ready_.pop_front();
  }
  const WhileChangeWaits meanwhile([this] { answer_queued_reads(); });
  op(store_);
}

void StoreState::answer_queued_reads() {
  std::vector<Operation> reads;
  {
    std::lock_guard lock(turns_mutex_);
    for (auto it = ready_.begin(); it != ready_.end();) {
      if (it->access != StoreAccess::Reads) {
        ++it;
        continue;
      }
      reads.push_back(std::move(it->op));
      it = ready_.erase(it);
    }
  }
  // What the waiting change's own save may have to tell stays its own.
  auto notice = std::exchange(store_.notice, std::nullopt);
  for (Operation& read : reads) {
    try {
      read(store_);
    } catch (...) {
      // Dropped with its exception, as the queue drops it; the change goes on waiting.
    }
  }
  store_.notice = std::move(notice);
}

StoreTurn::~StoreTurn() {
  if (!used_.exchange(true)) store_.settle(number_, {nullptr, access_});
}

void StoreTurn::enqueue(StoreState::Operation op) {
  if (used_.exchange(true)) {
    assert(!"a store turn was used twice");
    store_.enqueue(std::move(op));  // never lost, only out of turn
    return;
  }
  store_.settle(number_, {std::move(op), access_});
}

}  // namespace tv
