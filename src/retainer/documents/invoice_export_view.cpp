// Building the invoice export view from the store and the settings.
#include "retainer/documents/invoice_export_view.h"

#include <algorithm>

#include "retainer/ledger/clients.h"
#include "retainer/billing/export_names.h"
#include "retainer/ledger/hours.h"
#include "retainer/documents/html_text.h"
#include "retainer/billing/month_days.h"
#include "support/text.h"

namespace tv {

namespace {

constexpr std::string_view kDefaultTerms = "Due on receipt";
constexpr std::string_view kDefaultSenderName = "Tallyvane";

std::string or_default(std::string text, std::string_view fallback) {
  return text.empty() ? std::string(fallback) : text;
}

double at_least_zero(double v) { return v < 0.0 ? 0.0 : v; }

double subtotal_of(const InvoiceRecord& r, std::string_view model) {
  const double fee = at_least_zero(r.retainerFee);
  const double rate = at_least_zero(r.hourlyRate);
  if (model == kBillingRetainerPlusOverage) return fee + rate * at_least_zero(r.overageHours);
  if (model == kBillingRetainerFlat) return fee;
  return at_least_zero(r.usedHours) * rate;
}

// Weeks in key order (the store keeps them sorted), rows in stored order, cells in day order;
// the stable sort by date keeps that order among lines of one date.
std::vector<InvoiceWorkLine> work_lines_of(const StoreData& data, std::string_view client_id, MonthBounds month) {
  std::vector<InvoiceWorkLine> lines;
  for_each_cell_between(
      data.weeks, month.first, month.last, [&](const RowData& row) { return row.clientId == client_id; },
      [&](const RowData& row, Date day, const std::string& cell) {
        const double hours = parse_hours(cell);
        if (hours > 0.0) lines.push_back(InvoiceWorkLine{row.project, row.notes, hours, day});
      });
  std::stable_sort(lines.begin(), lines.end(),
                   [](const InvoiceWorkLine& a, const InvoiceWorkLine& b) { return a.date < b.date; });
  return lines;
}

// A month key "2025-03" counts as its first day.
std::optional<MonthBounds> record_month(std::string_view month) {
  auto bounds = month_bounds(month);
  if (!bounds) bounds = month_bounds(trim(month) + "-01");
  return bounds;
}

const Client* client_of(const StoreData& data, std::string_view client_id) {
  const auto client = std::find_if(data.clients.begin(), data.clients.end(),
                                   [&](const Client& c) { return c.id == client_id; });
  return client == data.clients.end() ? nullptr : &*client;
}

std::string document_number(const InvoiceRecord& record, const Client& client, const MonthBounds& month) {
  std::string number = trim(record.invoiceNumber);
  // The stem is not passed through safe_filename again here: "202503-" keeps its hyphen until
  // the file is named.
  if (number.empty()) number = format_year_month(month.first) + "-" + safe_filename(client.name);
  return number;
}

}  // namespace

std::optional<std::string> invoice_document_number(const StoreData& data, const InvoiceRecord& record) {
  // A number stays the file's name after its client is deleted: the file may be there.
  if (!trim(record.invoiceNumber).empty()) return trim(record.invoiceNumber);
  const Client* client = client_of(data, record.clientId);
  const auto month = record_month(record.month);
  if (!client || !month) return std::nullopt;
  return document_number(record, *client, *month);
}

double invoice_tax_rate(const Config& config) { return std::clamp(config.tax_rate, 0.0, 100.0); }

Result<InvoiceExportView> build_invoice_export_view(const StoreData& data, const Config& config,
                                                    std::string_view client_id, std::string_view month) {
  const auto record = std::find_if(data.invoices.begin(), data.invoices.end(), [&](const InvoiceRecord& r) {
    return r.clientId == client_id && r.month == month;
  });
  if (record == data.invoices.end()) return fail(std::string(kInvoiceNotFoundText));
  const Client* client = client_of(data, client_id);
  if (!client) return fail(std::string(kClientNotFoundText));

  const auto bounds = record_month(month);
  if (!bounds) return fail(std::string(kInvalidInvoiceMonthText));

  InvoiceExportView view;
  view.config = config;
  view.invoice = *record;
  view.month_label = format_month_label(bounds->first);
  view.invoice_number = document_number(*record, *client, *bounds);
  view.billing_model = normalize_billing_model(record->billingModel);
  view.subtotal = subtotal_of(*record, view.billing_model);
  view.tax_amount = invoice_tax_rate(config) * view.subtotal / 100.0;
  view.total = view.subtotal + view.tax_amount;
  view.balance_due = at_least_zero(record->amountDue - record->amountPaid);
  view.terms = or_default(trim(config.invoice_terms), kDefaultTerms);
  view.sender_name = or_default(trim(config.consultant_name), kDefaultSenderName);
  const std::string contact = trim(client->billingContact);
  view.recipient_name = contact.empty() ? record->clientName : contact;
  view.work_lines = work_lines_of(data, client_id, *bounds);
  view.sender_address_html = html_multiline(config.consultant_address);
  view.payment_instructions_html = html_multiline(config.payment_instructions);
  view.recipient_address_html = html_multiline(client->billingAddress);
  view.invoice_to = trim(client->invoiceTo);
  view.purchase_order = trim(client->purchaseOrder);
  return view;
}

Result<InvoiceExportView> invoice_export_view(const DataStore& store, std::string_view client_id,
                                              std::string_view month) {
  return build_invoice_export_view(store.data, Config::load(), client_id, month);
}

}  // namespace tv
