// StoreState: the one DataStore of the process behind its lock. The lock is a serial queue:
// a command that has read its arguments queues one operation, operations run one at a time in
// the order they were queued, and a waiting command occupies no thread.
#pragma once

#include <functional>

#include "lib/runtime.h"
#include "retainer/data_store.h"

namespace tv {

class StoreState {
 public:
  using Operation = std::function<void(DataStore&)>;

  explicit StoreState(DataStore store) : store_(std::move(store)) {}
  StoreState(const StoreState&) = delete;
  StoreState& operator=(const StoreState&) = delete;

  // Queues one operation on the store. Never blocks. An operation that throws is dropped
  // with its exception and the queue goes on (callers answer from inside the operation).
  void enqueue(Operation op) {
    queue_.post([this, op = std::move(op)] { op(store_); });
  }

 private:
  DataStore store_;
  // Declared after the store: on destruction the queue finishes and joins before the store goes.
  SerialQueue queue_;
};

}  // namespace tv
