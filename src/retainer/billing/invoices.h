// The invoice records of each month: the synchronisation that creates, re-prices and removes
// them from the month's burn, invoice numbering, status and payment changes, the export count
// and the list of months with records. Every operation runs under the caller's store lock;
// those that hand out numbers also take the settings lock, inside it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "retainer/settings/config.h"
#include "retainer/ledger/data_store.h"
#include "retainer/billing/invoice_numbers.h"
#include "retainer/ledger/invoice_record.h"
#include "support/clock.h"
#include "support/result.h"

namespace tv {

inline constexpr std::string_view kInvalidReferenceDate = "Invalid reference date";
inline constexpr std::string_view kInvoiceNotFound = "Invoice not found";
// {} is the client's name.
inline constexpr std::string_view kInvoiceAmountOutOfRange = "Invoice amount for {} is out of range";
inline constexpr std::string_view kAmountPaidNotFinite = "amountPaid must be a finite number";
inline constexpr std::string_view kAmountPaidTooLarge = "Amount paid is too large: an invoice holds less than 10^30";

inline constexpr std::string_view kInvoicePaid = "paid";
inline constexpr std::string_view kInvoiceUnpaid = "unpaid";

// Brings the records of the month of `reference` ("%Y-%m-%d") up to date from that month's
// burn: unlocked records are re-priced, locked ones only get the client's current name, an
// unlocked record with nothing to bill and nothing paid is removed, and a client with
// something to bill and no record gets a new one with the next invoice number that no record
// holds (a numbering that started again goes on past the numbers in use). A client whose month
// would bill past the range of money is left out, its records as they were. When a number was
// handed out, saves the settings first, then the store, so that the data file never holds a
// number the saved counter has not moved past: no number is handed out twice, whatever fails or
// is killed (a kill between the two saves leaves a gap). A counter that cannot be saved fails the
// call with the records as they were; a store that cannot be saved puts them back and the counter
// too, so no number is used up. Answers
// every record of the month in store order, those of inactive and deleted clients included. A
// month whose first day is after today (UTC) is not brought up to date: its records are answered
// as they are, nothing is created, changed or saved, and no number is handed out.
Result<std::vector<InvoiceRecord>> sync_monthly_invoices(DataStore& store, std::string_view reference,
                                                         const Clock& clock);

// Gives the first record of (client_id, month) the next number that no record holds (its own
// old one included), locked or not; saves the settings, then the store, as above. When either
// save fails the record keeps its old number and the counter is where it was; when no number is
// left, nothing changes.
Result<InvoiceRecord> reassign_invoice_number(DataStore& store, std::string_view client_id, std::string_view month,
                                              const Clock& clock);

// Sets the status exactly as given; `locked`, `sent_at` and `amount_paid` only when given (a
// blank sent date clears it, an amount not above 0 becomes 0, one of 10^30 or more is refused).
// `paidAt` is stamped when the status is exactly "paid" and cleared otherwise, on every call.
// Saves; answers the record. A failed save leaves the record as it was.
Result<InvoiceRecord> set_invoice_status(DataStore& store, std::string_view client_id, std::string_view month,
                                         std::string status, std::optional<double> amount_paid,
                                         std::optional<bool> locked, std::optional<std::string> sent_at,
                                         const Clock& clock);

// Counts one export of the record and saves (a failed save leaves the count as it was). A
// missing record is no error and saves nothing.
Status mark_invoice_exported(DataStore& store, std::string_view client_id, std::string_view month,
                             const Clock& clock);

// The months whose invoices can be shown: the month key of every record and that of the first
// day that holds hours (parse_hours above 0), distinct, in byte order. A month with hours whose
// records were never made (hours typed for last month, the program set up in this one) is
// billable as soon as its hours are there.
std::vector<std::string> invoice_months(const DataStore& store);

}  // namespace tv
