// Building the invoice export view from the store and the settings.
#include "retainer/documents/invoice_export_view.h"

#include <algorithm>

#include <fmt/format.h>

#include "retainer/ledger/clients.h"
#include "retainer/billing/export_names.h"
#include "retainer/billing/invoices.h"
#include "retainer/ledger/hours.h"
#include "support/numbers.h"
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

// The figures of the view from the record's own hours, rate and fee (not the client's current
// terms) and its work lines; nothing when one leaves the range of money.
bool set_amounts(InvoiceExportView& view) {
  const InvoiceRecord& r = view.invoice;
  const InvoiceTerms terms{view.billing_model,          r.retainerFee,
                           r.hourlyRate,                 invoice_used_minutes(view),
                           invoice_overage_minutes(view), invoice_tax_rate(view.config)};
  const auto amounts = invoice_amounts(terms, view.billing_model == kBillingHourly ? view.work_lines
                                                                                   : std::vector<InvoiceWorkLine>{});
  const auto due = round_to_cents(r.amountDue);
  const auto paid = round_to_cents(at_least_zero(r.amountPaid));
  const auto balance = due && paid ? add(*due, Money{-paid->cents}) : std::nullopt;
  if (!amounts || !balance) return false;
  view.fee_amount = amounts->fee;
  view.hours_amount = view.billing_model == kBillingHourly && !view.work_lines.empty() ? Money{} : amounts->hours;
  view.subtotal = amounts->subtotal;
  view.tax_amount = amounts->tax;
  view.total = amounts->total;
  view.amount_paid = *paid;
  view.balance_due = std::max(*balance, Money{});
  return true;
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

// The rows an invoice of the view's billing model lists before (or, hourly with work lines,
// instead of) its work lines, and how it lists those.
void set_rows(InvoiceExportView& view) {
  const InvoiceRecord& r = view.invoice;
  view.rows.clear();
  if (view.billing_model == kBillingHourly) {
    if (view.work_lines.empty()) {
      view.rows.push_back({"Consulting services for " + view.month_label, "",
                           quantity_text(invoice_used_minutes(view)), false, view.hours_amount});
    }
    view.work_listing = view.work_lines.empty() ? InvoiceWorkListing::None : InvoiceWorkListing::Billed;
    return;
  }
  view.rows.push_back({"Monthly retainer fee for " + view.month_label,
                       format_fixed(r.usedHours, 1) + "h used of " + format_fixed(r.includedHours, 1) + "h included",
                       format_fixed(r.includedHours, 2), true, view.fee_amount});
  const bool plus_overage = view.billing_model == kBillingRetainerPlusOverage;
  const double overage = invoice_overage_minutes(view);
  if (plus_overage && overage > 0.0) {
    view.rows.push_back({"Overage hours", "", quantity_text(overage), false, view.hours_amount});
  }
  if (view.work_lines.empty()) {
    view.work_listing = InvoiceWorkListing::None;
  } else {
    view.work_listing = plus_overage ? InvoiceWorkListing::BreakdownAndDays : InvoiceWorkListing::Breakdown;
  }
}

}  // namespace

void finish_invoice_export_view(InvoiceExportView& view) {
  view.tax_label = invoice_tax_label(view.config);
  view.logo_path = trim(view.config.consultant_invoice_logo_path);
  view.currency = invoice_currency(view.config);
  set_rows(view);
}

std::optional<std::string> invoice_document_number(const StoreData& data, const InvoiceRecord& record) {
  // A number stays the file's name after its client is deleted: the file may be there.
  if (!trim(record.invoiceNumber).empty()) return trim(record.invoiceNumber);
  const Client* client = client_of(data, record.clientId);
  const auto month = record_month(record.month);
  if (!client || !month) return std::nullopt;
  return document_number(record, *client, *month);
}

double invoice_tax_rate(const Config& config) { return invoice_tax_rate(config.tax_rate); }

std::string invoice_tax_label(const Config& config) {
  const std::string label = trim(config.tax_label);
  return (label.empty() ? "Tax" : label) + " (" + format_shortest_fixed(invoice_tax_rate(config), 2) + "%)";
}

double invoice_billed_rate(const InvoiceExportView& view) { return at_least_zero(view.invoice.hourlyRate); }

double invoice_used_minutes(const InvoiceExportView& view) { return whole_minutes(at_least_zero(view.invoice.usedHours)); }

double invoice_overage_minutes(const InvoiceExportView& view) {
  return whole_minutes(at_least_zero(view.invoice.overageHours));
}

Money work_line_amount(const InvoiceExportView& view, const InvoiceWorkLine& line) {
  return work_line_amount(line, invoice_billed_rate(view)).value_or(Money{});
}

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
  view.terms = or_default(trim(config.invoice_terms), kDefaultTerms);
  view.sender_name = or_default(trim(config.consultant_name), kDefaultSenderName);
  const std::string contact = trim(client->billingContact);
  view.recipient_name = contact.empty() ? record->clientName : contact;
  view.work_lines = work_lines_of(data, client_id, *bounds);
  if (!set_amounts(view)) return fail(fmt::format(kInvoiceAmountOutOfRange, record->clientName));
  view.sender_address_html = html_multiline(config.consultant_address);
  view.payment_instructions_html = html_multiline(config.payment_instructions);
  view.recipient_address_html = html_multiline(client->billingAddress);
  view.invoice_to = trim(client->invoiceTo);
  view.purchase_order = trim(client->purchaseOrder);
  finish_invoice_export_view(view);
  return view;
}

}  // namespace tv
