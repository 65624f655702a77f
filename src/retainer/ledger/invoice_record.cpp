// The JSON form of an invoice record: one field table for reading and writing.
#include "retainer/ledger/invoice_record.h"

namespace tv {
namespace {

const json::Fields<InvoiceRecord>& invoice_fields() {
  static const json::Fields<InvoiceRecord> fields = {
      {"clientId", &InvoiceRecord::clientId},
      {"clientName", &InvoiceRecord::clientName},
      {"month", &InvoiceRecord::month},
      {"usedHours", &InvoiceRecord::usedHours},
      {"hourlyRate", &InvoiceRecord::hourlyRate},
      {"billingModel", &InvoiceRecord::billingModel},
      {"retainerFee", &InvoiceRecord::retainerFee},
      {"includedHours", &InvoiceRecord::includedHours},
      {"overageHours", &InvoiceRecord::overageHours},
      {"amountDue", &InvoiceRecord::amountDue},
      {"amountPaid", &InvoiceRecord::amountPaid},
      {"status", &InvoiceRecord::status},
      {"locked", &InvoiceRecord::locked},
      {"sentAt", &InvoiceRecord::sentAt},
      {"paidAt", &InvoiceRecord::paidAt},
      {"updatedAt", &InvoiceRecord::updatedAt},
      {"invoiceNumber", &InvoiceRecord::invoiceNumber},
      {"exportCount", &InvoiceRecord::exportCount},
      {"lastExportedAt", &InvoiceRecord::lastExportedAt},
  };
  return fields;
}

}  // namespace

Status read_json(json::Source& src, InvoiceRecord& out) {
  return json::read_record(src, out, "InvoiceRecord", invoice_fields());
}

void write_json(json::Writer& w, const InvoiceRecord& in) { json::write_record(w, in, invoice_fields()); }

}  // namespace tv
