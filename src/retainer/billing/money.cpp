// Money figures in whole cents from exact decimal arithmetic on 128-bit integers. Written by
// hand: the standard library has no decimal type, and a figure must come out the same to the
// cent in every document, which floating point does not give.
#include "retainer/billing/money.h"

#include <cmath>

#include "retainer/ledger/invoice_record.h"

namespace tv {

namespace {

constexpr Int128 power_of_ten(int k) {
  Int128 p = 1;
  for (int i = 0; i < k; ++i) p *= 10;
  return p;
}

// 10^30 currency units.
constexpr Int128 kLimitCents = power_of_ten(32);
static_assert(static_cast<double>(kLimitCents) == kInvoiceAmountBound * 100.0);

std::optional<Money> in_range(std::optional<Int128> cents) {
  if (!cents || *cents >= kLimitCents || *cents <= -kLimitCents) return std::nullopt;
  return Money{*cents};
}

// A count of minutes as an exact integer; nothing when it is not finite or past 2^120.
std::optional<Int128> exact_minutes(double minutes) {
  if (!(std::fabs(minutes) < 0x1p120)) return std::nullopt;
  return static_cast<Int128>(std::round(minutes));
}

std::string digits_of(Int128 v) {
  if (v == 0) return "0";
  std::string out;
  for (; v != 0; v /= 10) out.insert(out.begin(), static_cast<char>('0' + static_cast<int>(v < 0 ? -(v % 10) : v % 10)));
  return out;
}

// `scaled` / 10^decimals written with exactly that many decimals: (-5, 2) -> "-0.05".
std::string fixed_text(Int128 scaled, int decimals) {
  std::string digits = digits_of(scaled);
  if (static_cast<int>(digits.size()) <= decimals) digits.insert(0, static_cast<std::size_t>(decimals + 1) - digits.size(), '0');
  const std::size_t point = digits.size() - static_cast<std::size_t>(decimals);
  return (scaled < 0 ? "-" : "") + digits.substr(0, point) + "." + digits.substr(point);
}

std::optional<Int128> times(Int128 a, Int128 b) {
  Int128 out = 0;
  if (__builtin_mul_overflow(a, b, &out)) return std::nullopt;
  return out;
}

// Whether hours of `hours_scaled` / 10^decimals times the rate lie strictly within half a cent
// of `amount`, so that any rounding of the product gives it.
bool rounds_to(Int128 hours_scaled, int decimals, const ShortestDecimal& rate, Money amount) {
  const auto product = times(hours_scaled, rate.digits);  // in units of 10^(exponent - decimals)
  if (!product) return false;
  const int shift = rate.exponent + 2 - decimals;  // from those units to cents
  if (shift >= 0) {
    if (shift > 38) return *product == 0 && amount.cents == 0;
    const auto cents = times(*product, power_of_ten(shift));
    return cents && *cents == amount.cents;
  }
  if (-shift > 37) return false;
  const Int128 unit = power_of_ten(-shift);  // product units per cent
  const auto target = times(amount.cents, unit);
  if (!target) return false;
  Int128 diff = 0;
  if (__builtin_sub_overflow(*product, *target, &diff)) return false;
  if (diff < 0) diff = -diff;
  return diff < unit - diff;
}

}  // namespace

std::optional<Money> round_to_cents(double amount) {
  const auto d = shortest_decimal(amount);
  if (!d) return std::nullopt;
  return in_range(round_scaled(d->digits, d->exponent + 2, 1, HalfRounding::ToEven));
}

std::optional<Money> amount_for_minutes(double minutes, double rate) {
  const auto m = exact_minutes(minutes);
  const auto r = shortest_decimal(rate);
  if (!m || !r) return std::nullopt;
  const auto n = times(*m, r->digits);
  if (!n) return std::nullopt;
  return in_range(round_scaled(*n, r->exponent + 2, 60, HalfRounding::ToEven));
}

std::optional<Money> tax_on(Money subtotal, double rate_percent) {
  const auto r = shortest_decimal(rate_percent);
  if (!r) return std::nullopt;
  const auto n = times(subtotal.cents, r->digits);
  if (!n) return std::nullopt;
  return in_range(round_scaled(*n, r->exponent, 100, HalfRounding::ToEven));
}

std::optional<Money> add(Money a, Money b) {
  Int128 sum = 0;
  if (__builtin_add_overflow(a.cents, b.cents, &sum)) return std::nullopt;
  return in_range(sum);
}

double to_double(Money amount) { return decimal_to_double(plain_money_text(amount)).value_or(0.0); }

std::string plain_money_text(Money amount) { return fixed_text(amount.cents, 2); }

std::string quantity_text(double minutes) {
  const auto m = exact_minutes(minutes);
  if (!m) return format_fixed(minutes / 60.0, 2);
  // A hundredth of an hour is 36 seconds: whole hundredths are whole multiples of 3 minutes.
  if (*m % 3 == 0) return fixed_text(*m / 3 * 5, 2);
  const Int128 whole = *m < 0 ? -*m : *m;
  const std::string sign = *m < 0 ? "-" : "";
  const Int128 hours = whole / 60;
  const std::string rest = digits_of(whole % 60) + "m";
  return sign + (hours == 0 ? rest : digits_of(hours) + "h " + rest);
}

std::string spreadsheet_hours_text(double minutes, double rate, Money amount) {
  const auto m = exact_minutes(minutes);
  const auto r = shortest_decimal(rate);
  if (!m || !r) return format_fixed(minutes / 60.0, 2);
  constexpr int kFewest = 2;
  constexpr int kMost = 6;
  for (int decimals = kFewest; decimals <= kMost; ++decimals) {
    const auto hours = round_scaled(*m, decimals, 60, HalfRounding::ToEven);
    if (hours && rounds_to(*hours, decimals, *r, amount)) return fixed_text(*hours, decimals);
  }
  // Exact hours keep their two decimals even where the product is an exact half (2.5 at 999.99);
  // the amount is that half rounded to the even cent.
  const int decimals = *m % 3 == 0 ? kFewest : kMost;
  if (const auto hours = round_scaled(*m, decimals, 60, HalfRounding::ToEven)) return fixed_text(*hours, decimals);
  return format_fixed(minutes / 60.0, decimals);
}

}  // namespace tv
