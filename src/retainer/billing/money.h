// The invoices' money: whole cents computed from the decimal values of the inputs (a rate, a fee
// or a tax rate as the user wrote it, hours as whole minutes), each figure rounded once, an exact
// half to the even cent. A total is the sum of the figures printed above it. The records, the
// burn, both invoice documents and the CSV take every amount from here.
#pragma once

#include <compare>
#include <optional>
#include <string>

#include "support/numbers.h"

namespace tv {

// A money figure in whole cents. Figures stay below 10^30 (currency units) either way: a
// computation that would leave that range gives nothing, and the synchronisation and the exports
// refuse such an invoice. Amounts below 10^13 also keep their cents through the data file's
// 64-bit floating-point numbers; up to 10^30 the documents still print them exactly, while the
// record stores the nearest such number.
struct Money {
  Int128 cents = 0;

  friend auto operator<=>(const Money&, const Money&) = default;
};

// A stored amount (a record's amount due or payment, a fee) brought to cents: its decimal value
// rounded, so 2721.84778125 gives 2721.85 and 2499.975 gives 2499.98. Nothing for a value that
// is not finite or out of range.
std::optional<Money> round_to_cents(double amount);

// The amount of `minutes` (a whole number) at an hourly `rate`: minutes x rate / 60, rounded once.
// 150 minutes at 999.99 is 2,499.98; 130 minutes at 150 is 325.00.
std::optional<Money> amount_for_minutes(double minutes, double rate);

// The tax on a subtotal at a rate in percent: subtotal x rate / 100, rounded once.
std::optional<Money> tax_on(Money subtotal, double rate_percent);

// The sum of two figures, or nothing when it leaves the range.
std::optional<Money> add(Money a, Money b);

// The amount as the nearest 64-bit floating-point number, as the data file and the page hold it.
double to_double(Money amount);

// "-1234.50": the sign when negative, the digits without grouping and two decimals.
std::string plain_money_text(Money amount);

// A quantity of whole minutes as the invoice documents print it, so that it multiplies out with
// the rate: hours with two decimals when it is a whole number of hundredths of an hour ("2.50"),
// otherwise hours and minutes in the weekly grid's form ("2h 10m", "40m").
std::string quantity_text(double minutes);

// The hours of `minutes` for a spreadsheet's cell: as many decimals, 2 up to 6, as make the
// hours times the rate round to `amount` whatever a program does with an exact half ("2.16667"
// for 130 minutes at 150 and 325.00); hours that are exact in two decimals keep two ("2.50").
// When no count of decimals does (rates above 10,000 an hour), six.
std::string spreadsheet_hours_text(double minutes, double rate, Money amount);

}  // namespace tv
