// Invoice numbering: the next number from the counter in the settings, past every number whose
// file stem a record of the ledger already holds, so that no number is handed out twice even
// when the counter starts again (settings that fell back to their defaults).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "retainer/settings/config.h"
#include "retainer/ledger/invoice_record.h"
#include "support/result.h"

namespace tv {

// The number, the holder's client name and its month ("February 2026").
inline constexpr std::string_view kInvoiceNumberInUse = "Invoice number {} is already used by {} for {}";

// The month of a record as the documents name it ("February 2026"); the key as it is when it
// is no date.
std::string invoice_month_label(std::string_view month);

// The invoice numbers the records hold, by file stem (safe_filename): "INV-001" and "inv 001"
// would be exported under one name, so they count as one number. The records (and `also`, when
// given: records taken out of the list that still hold their numbers) are read at the first
// check or add, since most synchronisations hand out no number; they must outlive this.
class InvoiceNumbersInUse {
 public:
  explicit InvoiceNumbersInUse(const std::vector<InvoiceRecord>& records,
                               const std::vector<InvoiceRecord>* also = nullptr)
      : records_(&records), also_(also) {}

  // A number handed out in this run counts from now on.
  void add(const InvoiceRecord& record);
  // Fails with "Invoice number <number> is already used by <client> for <month>" when a record
  // holds a number of the same stem (the first such record is named).
  Status check(std::string_view number) const;

 private:
  struct Holder {
    std::string number;
    std::string client_name;
    std::string month;
  };
  void hold(const InvoiceRecord& record) const;
  const std::unordered_map<std::string, Holder>& by_stem() const;

  const std::vector<InvoiceRecord>* records_;
  const std::vector<InvoiceRecord>* also_;
  mutable bool read_ = false;
  mutable std::unordered_map<std::string, Holder> by_stem_;
};

// The counter alone: `invoice_number_prefix` (normalised), a hyphen and `next_invoice_number`
// (1 for 0) with at least three digits ("INV-007", "INV-1234"); advances the counter in
// memory, which stays at 4294967295 once there. The caller saves.
std::string assign_invoice_number(Config& settings);

// The counter of the number the next new invoice will get, as the second assign_invoice_number
// finds it: `next_invoice_number` (1 for 0), past every number whose stem a record holds. At
// 4294967295 it stays there, held or not (a new invoice is then refused).
std::uint32_t upcoming_invoice_number(const Config& settings, const std::vector<InvoiceRecord>& records);

// The first number from the counter that no record holds, going on past those held; the
// counter ends after the number handed out. At 4294967295 no number is left to go on to: when
// that one is held too, fails with the text of InvoiceNumbersInUse::check and leaves the
// counter as it was.
Result<std::string> assign_invoice_number(Config& settings, const InvoiceNumbersInUse& in_use);

}  // namespace tv
