// What one invoice bills: its work lines (the client's day cells of the month with hours) and
// the figures by billing model, computed once by the same rules for the record's amount due and
// for both invoice documents.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "retainer/billing/money.h"
#include "retainer/billing/month_days.h"
#include "retainer/ledger/store_data.h"
#include "support/dates.h"

namespace tv {

// One day cell of the invoiced client with hours in the month.
struct InvoiceWorkLine {
  std::string project;  // as stored on the row
  std::string notes;    // as stored on the row
  double hours = 0.0;   // parse_hours of the cell, always above 0
  Date date;

  bool operator==(const InvoiceWorkLine&) const = default;
};

// The cells of rows whose clientId is exactly `client_id`, dated within the month, whose hours
// are above 0; ascending by date, lines of one date in the order met (weeks in key order, rows
// in stored order, cells in day order).
std::vector<InvoiceWorkLine> work_lines_of(const StoreData& data, std::string_view client_id, const MonthBounds& month);

// A line's amount: its whole minutes at the rate.
std::optional<Money> work_line_amount(const InvoiceWorkLine& line, double rate);

// The sum of the lines' amounts at the rate, as an hourly invoice bills them.
std::optional<Money> work_lines_amount(const std::vector<InvoiceWorkLine>& lines, double rate);

// The figures of one invoice. The rate and the fee count as 0 when below 0, and so do the hours.
struct InvoiceAmounts {
  Money fee;       // the retainer fee in cents; 0 for an hourly invoice
  Money hours;     // hourly: the sum of the lines' amounts (the used hours' amount when there are
                   // none); plus overage: the overage hours' amount; flat: 0
  Money subtotal;  // fee + hours
  Money tax;       // the subtotal's tax at the tax rate
  Money total;     // subtotal + tax
};

struct InvoiceTerms {
  std::string_view model;  // normalised
  double fee = 0.0;
  double rate = 0.0;
  double used_minutes = 0.0;
  double overage_minutes = 0.0;
  double tax_rate = 0.0;  // percent, as invoice_tax_rate leaves it
};

// Nothing when a figure leaves the range of money.
std::optional<InvoiceAmounts> invoice_amounts(const InvoiceTerms& terms, const std::vector<InvoiceWorkLine>& lines);

// The settings' tax rate limited to 0..100 (a rate that is not a number counts as 0), as the
// amounts apply it and the documents print it.
double invoice_tax_rate(double tax_rate);

}  // namespace tv
