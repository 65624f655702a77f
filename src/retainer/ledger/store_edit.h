// One change of the ledger that takes full effect or none: it keeps what it replaces, and puts
// that back when the save fails or the change is given up (an early return, an exception). Every
// operation that changes the ledger makes its change through one.
//
//   StoreEdit edit(store);
//   edit.clients().push_back(client);   // the client list is kept before it is handed out
//   return edit.save();                 // saved and in place, or the error and the list as it was
//
// Only what an operation touches is kept, and whole parts it replaces are moved aside, not
// copied, so a change of one week of a ten-year ledger keeps that week alone.
//
// The change takes its turn at the data file (SaveLock) before it keeps anything, and so before
// anything changes, and holds it to its save: while another copy of the program is saving, the
// ledger in memory is still as every read expects it, and the thread may answer reads meanwhile
// (WhileChangeWaits).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "retainer/ledger/data_store.h"
#include "support/result.h"
#include "support/save_lock.h"

namespace tv {

// What the thread that changes the ledger does while a change waits for its turn at the data file
// (another copy of the program saving it, up to kSaveLockWait): the command side answers the reads
// queued meanwhile, from the ledger as it stands, which the waiting change has not touched. Set
// on the thread that makes it, for its lifetime; a thread without one only waits.
class WhileChangeWaits {
 public:
  explicit WhileChangeWaits(std::function<void()> work);
  ~WhileChangeWaits();
  WhileChangeWaits(const WhileChangeWaits&) = delete;
  WhileChangeWaits& operator=(const WhileChangeWaits&) = delete;

  // Runs this thread's work, if it has one and it is not running already.
  static void run();

 private:
  std::function<void()> work_;
  WhileChangeWaits* outer_;
  bool running_ = false;
};

class StoreEdit {
 public:
  explicit StoreEdit(DataStore& store) : store_(store) {}
  // Puts back everything kept, unless the edit was saved.
  ~StoreEdit();
  StoreEdit(const StoreEdit&) = delete;
  StoreEdit& operator=(const StoreEdit&) = delete;

  // The client list, to be changed in any way: a copy is kept first (clients are few).
  std::vector<Client>& clients();

  // Puts `rows` in the place of one week (added when it is not there); the old rows are kept.
  void put_week(const std::string& key, WeekRows rows);

  // Puts `weeks` in the place of all weeks; the old ones are kept.
  void put_weeks(decltype(StoreData::weeks) weeks);

  // Puts `data` in the place of the whole ledger; the old one is kept.
  void put_data(StoreData data);

  // The invoice records, of which the caller changes, removes and appends only records for which
  // `touched` holds (before and after the change; it must stay callable while the edit lives):
  // copies of those are kept with their places in the list.
  std::vector<InvoiceRecord>& invoices(std::function<bool(const InvoiceRecord&)> touched);
  // The records the last invoices() call kept, in list order, as they were then: to read while
  // the list is being changed, until the edit next keeps something.
  const std::vector<InvoiceRecord>& kept_invoices() const;

  // Whether the change holds its turn at the data file, once something was kept: the error of
  // taking it otherwise (another program saving for too long, a lock file that is no file), which
  // save() will answer. A change that must do something first that only makes sense when the
  // ledger can be saved (moving the invoice counter) asks before.
  Status ready() const { return turn_failed_; }

  // Saves the ledger. On success the change stays and nothing is kept any longer; on failure
  // everything is put back before the error is answered. Lets go of the turn either way.
  Status save();

 private:
  struct KeptClients {
    std::vector<Client> clients;
  };
  struct KeptWeek {
    std::string key;
    std::optional<WeekRows> rows;  // nothing: the week was not there
  };
  struct KeptWeeks {
    decltype(StoreData::weeks) weeks;
  };
  struct KeptData {
    StoreData data;
  };
  struct KeptInvoices {
    std::function<bool(const InvoiceRecord&)> touched;
    std::vector<std::size_t> places;  // ascending
    std::vector<InvoiceRecord> records;
  };
  using Kept = std::variant<KeptClients, KeptWeek, KeptWeeks, KeptData, KeptInvoices>;

  void put_back() noexcept;
  // Takes the turn at the data file, the first time something is kept. Where no turn can be had
  // before the save (the save is refused, or the link leads nowhere), the save says why itself.
  void take_turn();

  DataStore& store_;
  // Undone last to first, so that each part gets back the value it had before the first change.
  std::vector<Kept> kept_;
  bool turn_asked_ = false;
  std::optional<SaveLock> turn_;
  Status turn_failed_;
};

}  // namespace tv
