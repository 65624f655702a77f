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
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "retainer/ledger/data_store.h"
#include "support/result.h"

namespace tv {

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

  // Saves the ledger. On success the change stays and nothing is kept any longer; on failure
  // everything is put back before the error is answered.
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

  DataStore& store_;
  // Undone last to first, so that each part gets back the value it had before the first change.
  std::vector<Kept> kept_;
};

}  // namespace tv
