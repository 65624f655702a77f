// The money texts of the invoice documents: the settings' currency symbol followed by the
// amount with two decimals and grouped thousands ($1,234.50, CHF 1,234.50). The page formats
// money for its own screens by its own rules; these serve the documents only.
#pragma once

#include <string>

#include "retainer/settings/config.h"

namespace tv {

// Sign ("-" whenever the sign bit is set, so -0.0 and -0.001 give "-0.00"), the integer digits
// grouped by "," in threes, and two decimals of the exact value rounded half to even. A value
// that is not finite gives the sign and "inf" or "NaN".
std::string format_grouped_decimal(double amount);

// The symbol as normalize_currency_symbol leaves it (trimmed, four characters, the
// environment's symbol when blank), one space after it when it is all ASCII letters, then
// format_grouped_decimal(amount): "$-50.00", "CHF -50.00".
std::string format_invoice_money(const Config& settings, double amount);

}  // namespace tv
