// The snapshot of one invoice record from which both invoice documents are drawn: texts with
// their stand-ins for empty ones, which texts are already HTML, the totals, the month's work
// lines and the number the export file is named after. Building it only reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "retainer/settings/config.h"
#include "retainer/ledger/data_store.h"
#include "retainer/ledger/invoice_record.h"
#include "support/dates.h"
#include "support/result.h"

namespace tv {

inline constexpr std::string_view kInvoiceNotFoundText = "Invoice not found";
inline constexpr std::string_view kClientNotFoundText = "Client not found";
inline constexpr std::string_view kInvalidInvoiceMonthText = "Invalid invoice month";

// One day cell of the invoiced client with hours in the month.
struct InvoiceWorkLine {
  std::string project;  // as stored on the row
  std::string notes;    // as stored on the row
  double hours = 0.0;   // parse_hours of the cell, always above 0
  Date date;

  bool operator==(const InvoiceWorkLine&) const = default;
};

// Fields ending in _html are HTML already and are never escaped again; every other text is
// plain and is escaped by whoever puts it into HTML. No amount is rounded here.
struct InvoiceExportView {
  Config config;          // the settings when the view was built
  InvoiceRecord invoice;  // a copy of the stored record
  std::string month_label;     // "March 2025"
  std::string invoice_number;  // trimmed, or "<%Y%m>-<safe_filename(client name)>"
  std::string billing_model;   // normalised
  std::vector<InvoiceWorkLine> work_lines;  // ascending by date, stable
  std::string terms;        // "Due on receipt" when blank
  std::string sender_name;  // "Tallyvane" when blank
  std::string sender_address_html;
  std::string recipient_name;  // billing contact trimmed, else the record's client name as stored
  std::string recipient_address_html;
  std::string invoice_to;
  std::string purchase_order;
  std::string payment_instructions_html;
  double subtotal = 0.0;
  double tax_amount = 0.0;
  double total = 0.0;
  double balance_due = 0.0;
};

// The view of the first record of (client_id, month), both compared exactly, under the given
// settings. Fails with "Invoice not found", then "Client not found", then "Invalid invoice
// month" (a month key "2025-03" counts as its first day).
Result<InvoiceExportView> build_invoice_export_view(const StoreData& data, const Config& config,
                                                    std::string_view client_id, std::string_view month);

// The number a record's documents show and their files are named after (`invoice_number` of
// its view); nothing for a record without a number whose client or month is gone.
std::optional<std::string> invoice_document_number(const StoreData& data, const InvoiceRecord& record);

// The same with the settings as Config::load gives them now.
Result<InvoiceExportView> invoice_export_view(const DataStore& store, std::string_view client_id,
                                              std::string_view month);

// The tax rate of the settings limited to 0..100, as the totals apply and print it.
double invoice_tax_rate(const Config& config);

}  // namespace tv
