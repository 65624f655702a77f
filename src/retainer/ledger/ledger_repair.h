// Reading one way a ledger that an earlier version wrote so that it reads two ways: two clients
// of one id (whose rate bills that id's rows, whom does its invoice name?) or two invoice
// records of one client and month (which one is the month's invoice?). Such a ledger is mended,
// never refused: a load or a restore that refused it would put the whole ledger out of reach.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "retainer/ledger/store_data.h"
#include "support/clock.h"
#include "support/result.h"

namespace tv {

inline constexpr std::string_view kTakenOutRecordsInfix = ".duplicate-invoices-";
// Where the records taken out were kept (a file name or path), for the texts that tell of a repair.
inline constexpr std::string_view kTakenOutRecordsKept = " The invoice records taken out are kept in {}.";

struct LedgerRepair {
  // What was changed, for the user: clauses joined by "; ", without a final full stop.
  std::string changes;
  // The invoice records taken out, in their old order, to be kept in a file beside the ledger.
  std::vector<InvoiceRecord> taken_out;
};

// Makes `data` read one way, or leaves it alone and answers nothing when it does already:
// - every further client of an id gets an id of its own ("c1-2", then "c1-3", ..., one that no
//   client, row or invoice record uses), and the rows and invoice records of that id which carry
//   its name (clientName equal to its name, and to none of the clients before it) follow it;
// - of the records of one client and month, the one that went furthest stays: sent before paid,
//   before locked, before numbered, and of two alike the earlier in the list; the others are
//   taken out.
std::optional<LedgerRepair> repair_read_two_ways(StoreData& data);

// The name the records taken out get beside the data file at `target`:
// "<target>.duplicate-invoices-<UTC %Y%m%d-%H%M%S of `at`>.json".
std::string taken_out_records_path(const std::string& target, TimePoint at);

// Writes the records as a new file under taken_out_records_path (or "-2", "-3", ... before its
// ".json" when that is taken), a JSON array in the data file's layout, which never replaces a
// file. Answers the path written, or the write's error text.
Result<std::string> keep_taken_out_records(const std::string& target, const std::vector<InvoiceRecord>& records,
                                           TimePoint at);

}  // namespace tv
