// One client's invoice for one calendar month, identified by (clientId, month). Billing
// computes its values; this file owns its JSON form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "support/json/json.h"

namespace tv {

// Every amount of an invoice stays below this many currency units: the money of the invoices is
// exact up to it, and a figure past it is refused.
inline constexpr double kInvoiceAmountBound = 1e30;

// The JSON key of each field is its name; keys are written in declaration order, an absent
// optional text as null.
struct InvoiceRecord {
  std::string clientId{};
  std::string clientName{};
  std::string month{};
  double usedHours = 0.0;
  double hourlyRate = 0.0;
  std::string billingModel{};
  double retainerFee = 0.0;
  double includedHours = 0.0;
  double overageHours = 0.0;
  double amountDue = 0.0;
  double amountPaid = 0.0;
  std::string status{};
  bool locked = false;
  std::optional<std::string> sentAt{};
  std::optional<std::string> paidAt{};
  std::string updatedAt{};
  std::string invoiceNumber{};
  std::uint32_t exportCount = 0;
  std::optional<std::string> lastExportedAt{};

  bool operator==(const InvoiceRecord&) const = default;
};

Status read_json(json::Source& src, InvoiceRecord& out);
void write_json(json::Writer& w, const InvoiceRecord& in);

}  // namespace tv
