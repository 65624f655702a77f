// An invoice's work lines and its figures by billing model.
#include "retainer/billing/invoice_amounts.h"

#include <algorithm>
#include <cmath>

#include "retainer/ledger/clients.h"
#include "retainer/ledger/hours.h"

namespace tv {

namespace {

double at_least_zero(double v) { return v > 0.0 ? v : 0.0; }

std::optional<Money> hours_amount(const InvoiceTerms& t, const std::vector<InvoiceWorkLine>& lines) {
  const double rate = at_least_zero(t.rate);
  if (t.model == kBillingRetainerFlat) return Money{};
  if (t.model == kBillingRetainerPlusOverage) return amount_for_minutes(at_least_zero(t.overage_minutes), rate);
  // The hours of a record whose cells are gone are billed as one line.
  if (lines.empty()) return amount_for_minutes(at_least_zero(t.used_minutes), rate);
  return work_lines_amount(lines, rate);
}

}  // namespace

std::vector<InvoiceWorkLine> work_lines_of(const StoreData& data, std::string_view client_id, const MonthBounds& month) {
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

std::optional<Money> work_line_amount(const InvoiceWorkLine& line, double rate) {
  return amount_for_minutes(whole_minutes(line.hours), rate);
}

std::optional<Money> work_lines_amount(const std::vector<InvoiceWorkLine>& lines, double rate) {
  Money sum;
  for (const InvoiceWorkLine& line : lines) {
    const auto amount = work_line_amount(line, rate);
    const auto next = amount ? add(sum, *amount) : std::nullopt;
    if (!next) return std::nullopt;
    sum = *next;
  }
  return sum;
}

std::optional<InvoiceAmounts> invoice_amounts(const InvoiceTerms& terms, const std::vector<InvoiceWorkLine>& lines) {
  InvoiceAmounts a;
  if (terms.model != kBillingHourly) {
    const auto fee = round_to_cents(at_least_zero(terms.fee));
    if (!fee) return std::nullopt;
    a.fee = *fee;
  }
  const auto hours = hours_amount(terms, lines);
  const auto subtotal = hours ? add(a.fee, *hours) : std::nullopt;
  const auto tax = subtotal ? tax_on(*subtotal, terms.tax_rate) : std::nullopt;
  const auto total = tax ? add(*subtotal, *tax) : std::nullopt;
  if (!total) return std::nullopt;
  a.hours = *hours;
  a.subtotal = *subtotal;
  a.tax = *tax;
  a.total = *total;
  return a;
}

double invoice_tax_rate(double tax_rate) { return std::isnan(tax_rate) ? 0.0 : std::clamp(tax_rate, 0.0, 100.0); }

}  // namespace tv
