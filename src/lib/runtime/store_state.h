// StoreState: the command side's one DataStore, behind its lock. The lock is a worker pool of
// one thread: operations run one at a time, in the order their commands took their turns, and a
// waiting command occupies no thread. One exception keeps the window answering while another
// copy of the program saves the data file: a change waiting for its turn at the file has changed
// nothing yet, so the reads queued behind it are answered meanwhile, from the ledger as it
// stands (WhileChangeWaits), as if they had been sent before it.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "lib/runtime/runtime.h"
#include "retainer/ledger/data_store.h"

namespace tv {

class StoreTurn;

// What an operation does with the ledger: only looks at it, or may change it (and save).
enum class StoreAccess { Reads, Changes };

class StoreState {
 public:
  using Operation = std::function<void(DataStore&)>;

  explicit StoreState(DataStore store) : store_(std::move(store)) {}
  StoreState(const StoreState&) = delete;
  StoreState& operator=(const StoreState&) = delete;

  // Takes the next turn at the store for an operation of that access. The dispatcher takes one
  // for each store command as it is sent, before the command's arguments are read on a worker:
  // the workers may finish reading in another order, but the operations still run in the order
  // the commands were sent (reads behind a change waiting for the data file go first, see above).
  // Never blocks.
  std::shared_ptr<StoreTurn> take_turn(StoreAccess access = StoreAccess::Changes);

  // Queues one operation that may change the ledger behind every turn taken so far. Never
  // blocks. An operation that throws is dropped with its exception and the queue goes on
  // (callers answer from inside the operation).
  void enqueue(Operation op);

 private:
  friend class StoreTurn;
  struct Queued {
    Operation op;
    StoreAccess access;
  };
  // A turn's operation, or nothing for a turn given up; queues every operation whose turn has
  // come.
  void settle(std::uint64_t turn, Queued queued);
  // Runs the first operation queued, if the reads answered meanwhile left one.
  void run_next();
  // The work of a change that waits for the data file: every read queued so far, in order.
  void answer_queued_reads();

  DataStore store_;
  std::mutex turns_mutex_;
  std::uint64_t next_turn_ = 0;
  std::uint64_t next_to_queue_ = 0;
  // Settled out of turn, waiting for an earlier turn.
  std::map<std::uint64_t, Queued> settled_;
  // Whose turn has come, in turn order; each has one run_next posted to the queue.
  std::deque<Queued> ready_;
  // One thread, so one operation at a time in the order queued. Declared last: on destruction
  // the queue finishes and joins before the rest goes.
  WorkerPool queue_{1};
};

// One command's turn at the store, used at most once. A turn dropped unused (the command's
// arguments were refused) is skipped, so it never holds up the commands sent after it. Must not
// outlive its StoreState.
class StoreTurn {
 public:
  StoreTurn(StoreState& store, std::uint64_t number, StoreAccess access)
      : store_(store), number_(number), access_(access) {}
  ~StoreTurn();
  StoreTurn(const StoreTurn&) = delete;
  StoreTurn& operator=(const StoreTurn&) = delete;

  // Queues the command's operation in this turn.
  void enqueue(StoreState::Operation op);

 private:
  StoreState& store_;
  std::uint64_t number_;
  StoreAccess access_;
  std::atomic<bool> used_{false};
};

}  // namespace tv
