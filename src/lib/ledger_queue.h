// LedgerQueue: the command side's one Ledger, behind its lock. The lock is a serial queue:
// operations run one at a time, in the order their commands took their turns, and a waiting
// command occupies no thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "lib/runtime.h"
#include "retainer/ledger/ledger.h"

namespace tv {

class LedgerTurn;

class LedgerQueue {
 public:
  using Operation = std::function<void(Ledger&)>;

  explicit LedgerQueue(Ledger store) : store_(std::move(store)) {}
  LedgerQueue(const LedgerQueue&) = delete;
  LedgerQueue& operator=(const LedgerQueue&) = delete;

  // Takes the next turn at the store. The dispatcher takes one for each store command as it is
  // sent, before the command's arguments are read on a worker: the workers may finish reading
  // in another order, but the operations still run in the order the commands were sent.
  // Never blocks.
  std::shared_ptr<LedgerTurn> take_turn();

  // Queues one operation behind every turn taken so far. Never blocks. An operation that
  // throws is dropped with its exception and the queue goes on (callers answer from inside
  // the operation).
  void enqueue(Operation op);

 private:
  friend class LedgerTurn;
  // A turn's operation, or nothing for a turn given up; queues every operation whose turn has
  // come.
  void settle(std::uint64_t turn, Operation op);

  Ledger store_;
  std::mutex turns_mutex_;
  std::uint64_t next_turn_ = 0;
  std::uint64_t next_to_queue_ = 0;
  // Settled out of turn, waiting for an earlier turn.
  std::map<std::uint64_t, Operation> settled_;
  // Declared last: on destruction the queue finishes and joins before the rest goes.
  SerialQueue queue_;
};

// One command's turn at the store, used at most once. A turn dropped unused (the command's
// arguments were refused) is skipped, so it never holds up the commands sent after it. Must not
// outlive its LedgerQueue.
class LedgerTurn {
 public:
  LedgerTurn(LedgerQueue& store, std::uint64_t number) : store_(store), number_(number) {}
  ~LedgerTurn();
  LedgerTurn(const LedgerTurn&) = delete;
  LedgerTurn& operator=(const LedgerTurn&) = delete;

  // Queues the command's operation in this turn.
  void enqueue(LedgerQueue::Operation op);

 private:
  LedgerQueue& store_;
  std::uint64_t number_;
  std::atomic<bool> used_{false};
};

}  // namespace tv
