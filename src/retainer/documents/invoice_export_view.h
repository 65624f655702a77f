// The snapshot of one invoice record from which both invoice documents are drawn: texts with
// their stand-ins for empty ones, which texts are already HTML, the currency, the totals, the
// table's rows by billing model, the month's work lines and the number the export file is named
// after. The documents draw what it decided and apply no rule of their own to its values.
// Building it only reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "retainer/billing/invoice_amounts.h"
#include "retainer/billing/money.h"
#include "retainer/documents/money_text.h"
#include "retainer/settings/config.h"
#include "retainer/ledger/data_store.h"
#include "retainer/ledger/invoice_record.h"
#include "support/dates.h"
#include "support/result.h"

namespace tv {

inline constexpr std::string_view kInvoiceNotFoundText = "Invoice not found";
inline constexpr std::string_view kClientNotFoundText = "Client not found";
inline constexpr std::string_view kInvalidInvoiceMonthText = "Invalid invoice month";

// One row of the invoice's table other than the work lines an hourly invoice bills, as both
// documents print it.
struct InvoiceItemRow {
  std::string description;  // "Monthly retainer fee for March 2025"
  std::string detail;       // "12.0h used of 20.0h included", or empty
  std::string hours;        // the hours column: "20.00", "2h 30m"
  bool flat = false;        // "Flat" in the rate column, else the billed rate
  Money amount;

  bool operator==(const InvoiceItemRow&) const = default;
};

// What the table shows of the month's work lines, after its rows.
enum class InvoiceWorkListing {
  None,              // nothing (there are none)
  Billed,            // each line billed at the rate (hourly); the PDF joins a week's like lines
  Breakdown,         // their hours by project, included in the fee (retainer; HTML only)
  BreakdownAndDays,  // the same, then their hours day by day (retainer with overage; HTML only)
};

// Fields ending in _html are HTML already and are never escaped again; every other text is
// plain and is escaped by whoever puts it into HTML. The amounts are the figures the documents
// print, each rounded once to cents by the invoice's money rules.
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
  std::string tax_label;     // invoice_tax_label of the settings
  std::string logo_path;     // the settings' invoice logo, trimmed; empty without one
  InvoiceCurrency currency;  // invoice_currency of the settings
  std::vector<InvoiceItemRow> rows;  // by the billing model; none for an hourly one with work lines
  InvoiceWorkListing work_listing = InvoiceWorkListing::None;
  Money fee_amount;    // the retainer fee row
  Money hours_amount;  // the overage row, or the one row of an hourly invoice without work lines
  Money subtotal;      // hourly with work lines: the sum of the lines' amounts (work_line_amount)
  Money tax_amount;
  Money total;
  Money amount_paid;  // the record's payment, rounded
  Money balance_due;  // the record's amount due, rounded, less the payment; not below 0
};

// The view of the first record of (client_id, month), both compared exactly, under the given
// settings. Fails with "Invoice not found", then "Client not found", then "Invalid invoice
// month" (a month key "2025-03" counts as its first day), then "Invoice amount for <client> is
// out of range" when a figure leaves the range of money.
Result<InvoiceExportView> build_invoice_export_view(const StoreData& data, const Config& config,
                                                    std::string_view client_id, std::string_view month);

// Fills in what the documents print that follows from the view's other fields: the tax label,
// the logo path and the currency of its settings, and the table's rows and work listing by its
// (normalised) billing model from its record, amounts and work lines. The builder ends with it;
// a view put together field by field is finished with it before it is drawn.
void finish_invoice_export_view(InvoiceExportView& view);

// The number a record's documents show and their files are named after (`invoice_number` of
// its view); nothing for a record without a number whose client or month is gone.
std::optional<std::string> invoice_document_number(const StoreData& data, const InvoiceRecord& record);

// The tax rate of the settings limited to 0..100, as the totals apply and print it.
double invoice_tax_rate(const Config& config);

// "Sales tax (8.875%)": the settings' tax label trimmed ("Tax" when blank) and the rate as the
// user entered it, never rounded, with at least two decimals ("VAT (20.00%)").
std::string invoice_tax_label(const Config& config);

// The rate at which the view's hours are billed: the record's, 0 when below 0.
double invoice_billed_rate(const InvoiceExportView& view);

// The record's used and overage hours as the invoice bills them: whole minutes, 0 when below 0.
double invoice_used_minutes(const InvoiceExportView& view);
double invoice_overage_minutes(const InvoiceExportView& view);

// A work line's amount at the billed rate, as both documents print it. The builder has checked
// every line of its views; a view made otherwise shows a line out of range as 0.00.
Money work_line_amount(const InvoiceExportView& view, const InvoiceWorkLine& line);

}  // namespace tv
