// The settings of a first start and the rules that bring any Config into canonical form,
// including the currency derived from the locale environment. Stateless; nothing here fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "retainer/settings/config.h"

namespace tv {

inline constexpr std::string_view kDefaultDateFormat = "local";
inline constexpr std::string_view kDefaultInvoicePrefix = "INV";

Config default_config();
// Every rule applied in a fixed order: the currency code is decided from the stored symbol
// before the symbol is cut to four characters. The one place the rules run: the load, every
// save, the page's view and the settings form all bring a record into form through it.
Config normalize_config(Config config);

// The currency of the region named by LC_MONETARY, LC_ALL or LANG (read at every call);
// "USD" when none names a known region.
std::string default_currency_code();
// The symbol of default_currency_code(), never of a configured code.
std::string default_currency_symbol();
std::string default_tax_label();
std::string default_invoice_terms();
std::string default_update_source_url();

std::string normalize_date_format(std::string_view text);
std::string normalize_currency_code(std::string_view text);
std::string normalize_currency_symbol(std::string_view text);
std::string normalize_invoice_number_prefix(std::string_view text);
double normalize_tax_rate(double rate);
std::uint8_t normalize_week_start_day(std::uint8_t day);
std::uint32_t normalize_next_invoice_number(std::uint32_t number);

}  // namespace tv
