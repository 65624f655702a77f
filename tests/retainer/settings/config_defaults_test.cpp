// Defaults of the settings, the currency taken from the locale, and every normaliser.
#include "retainer/settings/config_defaults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "test_support/settings_test_env.h"

namespace tv {
namespace {

using testing::ScopedEnv;
using Var = std::optional<std::string>;

class LocaleTest : public ::testing::Test {
 protected:
  void SetUp() override { set_locale(std::nullopt, std::nullopt, std::nullopt); }
  void set_locale(const Var& monetary, const Var& all, const Var& lang) {
    env_.set("LC_MONETARY", monetary);
    env_.set("LC_ALL", all);
    env_.set("LANG", lang);
  }
  ScopedEnv env_;
};

TEST_F(LocaleTest, CurrencyCodeComesFromTheFirstChosenLocaleVariable) {
  struct Case {
    Var monetary, all, lang;
    std::string want;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, "USD"},
      {std::nullopt, std::nullopt, "de_DE.UTF-8", "EUR"},
      {std::nullopt, std::nullopt, "de_DE@euro", "EUR"},
      {std::nullopt, std::nullopt, "en-GB", "GBP"},
      {std::nullopt, std::nullopt, "en_GBR", "GBP"},  // first two characters of the region
      {std::nullopt, std::nullopt, "C", "USD"},
      {std::nullopt, std::nullopt, "POSIX", "USD"},
      {std::nullopt, std::nullopt, "C.UTF-8", "USD"},
      {std::nullopt, std::nullopt, "sr_RS", "USD"},       // region not listed
      {std::nullopt, std::nullopt, "zh_Hant_TW", "USD"},  // the second piece is "Hant"
      {std::nullopt, std::nullopt, "de_de", "EUR"},       // region upper-cased
      {std::nullopt, std::nullopt, "_DE", "EUR"},
      {std::nullopt, std::nullopt, "da_GL.UTF-8", "DKK"},
      {std::nullopt, std::nullopt, "ro_RO", "RON"},
      {std::nullopt, std::nullopt, "ja_JP.eucJP@x", "JPY"},
      {std::nullopt, std::nullopt, "en_", "USD"},
      {"fr_FR", "en_US", std::nullopt, "EUR"},   // LC_MONETARY goes first
      {"  ", "en_GB", "fr_FR", "GBP"},           // a blank LC_MONETARY is passed over
      {"\xff\xfe_DE", "en_GB", std::nullopt, "GBP"},  // so is one that is not valid UTF-8
      {std::nullopt, "", "fr_FR", "USD"},        // an empty LC_ALL still decides
      {std::nullopt, "en_CA", "fr_FR", "CAD"},
      {std::nullopt, "\xff", "fr_FR", "EUR"},    // LC_ALL that is not UTF-8 is passed over
      {"C", "en_GB", std::nullopt, "USD"},       // the first chosen decides, even with no region
  };
  for (const auto& c : cases) {
    set_locale(c.monetary, c.all, c.lang);
    EXPECT_EQ(default_currency_code(), c.want)
        << "LC_MONETARY=" << c.monetary.value_or("<unset>") << " LC_ALL=" << c.all.value_or("<unset>")
        << " LANG=" << c.lang.value_or("<unset>");
  }
}

TEST_F(LocaleTest, CurrencySymbolFollowsTheEnvironmentsCode) {
  struct Case {
    Var lang;
    std::string want;
  };
  const Case cases[] = {
      {std::nullopt, "$"},        {"en_US", "$"},        {"de_DE", "\u20AC"},
      {"pl_PL", "z\u0142"},       {"bg_BG", "\u043B\u0432"}, {"sv_SE", "kr"},
      {"en_NZ", "$"},             // NZD has no symbol of its own here
      {"ja_JP", "\u00A5"},        {"he_IL", "\u20AA"},
  };
  for (const auto& c : cases) {
    set_locale(std::nullopt, std::nullopt, c.lang);
    EXPECT_EQ(default_currency_symbol(), c.want) << c.lang.value_or("<unset>");
  }
}

TEST_F(LocaleTest, DefaultConfigIsAFirstStart) {
  set_locale(std::nullopt, std::nullopt, "en_GB.UTF-8");
  const Config c = default_config();
  EXPECT_TRUE(c.check_updates);
  EXPECT_TRUE(c.auto_save);
  EXPECT_EQ(c.week_start_day, 1);
  EXPECT_EQ(c.date_format, "local");
  EXPECT_EQ(c.currency_code, "GBP");
  EXPECT_EQ(c.currency_symbol, "\u00A3");
  EXPECT_EQ(c.invoice_terms, "Due on receipt");
  EXPECT_EQ(c.tax_label, "Tax");
  EXPECT_EQ(c.invoice_number_prefix, "INV");
  EXPECT_EQ(c.next_invoice_number, 1u);
  EXPECT_EQ(c.tax_rate, 0.0);
  EXPECT_TRUE(c.update_source_url.starts_with("https://"));
  EXPECT_TRUE(c.update_source_url.ends_with("/update.json"));
  EXPECT_EQ(c.update_source_url, default_update_source_url());
  EXPECT_FALSE(c.onboarding_completed || c.compact_view || c.notes_wrap || c.burn_compact || c.client_tabs ||
               c.crash_reporting_enabled);
  EXPECT_TRUE(c.consultant_name.empty() && c.export_folder.empty() && c.active_client_id.empty());
  // The defaults are canonical already.
  EXPECT_EQ(normalize_config(c), c);
}

TEST_F(LocaleTest, EmptyRecordNormalisesWithoutTakingTheDefaults) {
  const Config c = normalize_config(Config{});
  EXPECT_EQ(c.date_format, "local");
  EXPECT_EQ(c.week_start_day, 0);  // Sunday stays; the default would be Monday
  EXPECT_EQ(c.currency_code, "USD");
  EXPECT_EQ(c.currency_symbol, "$");
  EXPECT_EQ(c.invoice_terms, "Due on receipt");
  EXPECT_EQ(c.tax_label, "Tax");
  EXPECT_EQ(c.tax_rate, 0.0);
  EXPECT_EQ(c.invoice_number_prefix, "INV");
  EXPECT_EQ(c.next_invoice_number, 1u);
  EXPECT_EQ(c.update_source_url, "");  // never restored by normalisation
  EXPECT_FALSE(c.check_updates);
  EXPECT_FALSE(c.auto_save);
}

TEST_F(LocaleTest, CurrencyCodeAndSymbolTogether) {
  struct Case {
    std::string code, symbol;
    Var lang;
    std::string want_code, want_symbol;
  };
  const Case cases[] = {
      {" usd ", "$", std::nullopt, "USD", "$"},
      {"", " \u20AC ", std::nullopt, "EUR", "\u20AC"},     // blank code: taken from the symbol
      {"", "\u00A3", std::nullopt, "GBP", "\u00A3"},
      {"", "$", "en_CA", "CAD", "$"},                     // "$" names no one currency
      {"", "US$", "de_DE", "EUR", "US$"},
      {"EUR", "", std::nullopt, "EUR", "$"},              // blank symbol: the environment's
      {"EUR", " ", "de_DE", "EUR", "\u20AC"},
      {"\u00DFa", "x", std::nullopt, "SSA", "x"},         // full upper-case mapping
      {"EURO", "\u20AC", "en_GB", "GBP", "\u20AC"},       // a bad code gives the environment's
      {"US$", "$", std::nullopt, "USD", "$"},
      {"\u20AC", "\u20AC", "fr_FR", "EUR", "\u20AC"},
      {"12A", "$", "en_AU", "AUD", "$"},
      {"eur", "\u20AC", std::nullopt, "EUR", "\u20AC"},
      {"USD", "US Dollar", std::nullopt, "USD", "US D"},
      {"USD", "abc def", std::nullopt, "USD", "abc "},  // the cut is not trimmed again
      {"JPY", "\u5186\u5186\u5186\u5186\u5186", std::nullopt, "JPY", "\u5186\u5186\u5186\u5186"},  // characters, not bytes
  };
  for (const auto& c : cases) {
    set_locale(std::nullopt, std::nullopt, c.lang);
    Config in;
    in.currency_code = c.code;
    in.currency_symbol = c.symbol;
    const Config out = normalize_config(in);
    EXPECT_EQ(out.currency_code, c.want_code) << "code '" << c.code << "' symbol '" << c.symbol << "'";
    EXPECT_EQ(out.currency_symbol, c.want_symbol) << "code '" << c.code << "' symbol '" << c.symbol << "'";
  }
}

TEST_F(LocaleTest, SecondNormalisationOnlyTrimsACutSymbol) {
  Config in;
  in.currency_code = "USD";
  in.currency_symbol = "abc def";
  in.invoice_number_prefix = " INV 2024/";
  in.date_format = " iso ";
  in.tax_rate = 150;
  const Config once = normalize_config(in);
  const Config twice = normalize_config(once);
  EXPECT_EQ(once.currency_symbol, "abc ");
  EXPECT_EQ(twice.currency_symbol, "abc");
  Config once_trimmed = once;
  once_trimmed.currency_symbol = "abc";
  EXPECT_EQ(twice, once_trimmed);
}

TEST(SettingsNormalisers, DateFormat) {
  struct Case {
    std::string in, want;
  };
  const Case cases[] = {
      {" iso ", "iso"},     {"us", "us"},         {"europe", "europe"}, {"local", "local"},
      {"ISO", "local"},     {"US", "local"},      {"Local", "local"},   {"eu", "local"},
      {"dd/mm/yyyy", "local"}, {"", "local"},
      {"\u00A0iso\u3000", "iso"},  // Unicode white space is trimmed
      {"\u0085us\u2028", "us"},
      {"\u200Biso", "local"},      // zero-width space is not white space
      {"\uFEFFiso", "local"},
  };
  for (const auto& c : cases) EXPECT_EQ(normalize_date_format(c.in), c.want) << "'" << c.in << "'";
}

TEST(SettingsNormalisers, InvoiceNumberPrefix) {
  struct Case {
    std::string in, want;
  };
  const Case cases[] = {
      {" INV 2024/", "INV2024"}, {"a.b-c_d", "ab-c_d"}, {"\u2116", "INV"}, {"   ", "INV"},
      {"", "INV"},               {"Acme-", "Acme-"},     {"\u00C9T\u00C9-1", "T-1"},
      {"verylongprefix_with_no_limit_at_all", "verylongprefix_with_no_limit_at_all"},
  };
  for (const auto& c : cases) EXPECT_EQ(normalize_invoice_number_prefix(c.in), c.want) << "'" << c.in << "'";
}

TEST(SettingsNormalisers, NumbersAreClamped) {
  struct TaxCase {
    double in, want;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const TaxCase taxes[] = {{150, 100}, {-5, 0}, {19.5, 19.5}, {0, 0}, {100, 100}, {inf, 100}, {-inf, 0}};
  for (const auto& c : taxes) EXPECT_EQ(normalize_tax_rate(c.in), c.want) << c.in;
  // Not a number would be stored as null and spoil the file.
  EXPECT_EQ(normalize_tax_rate(std::numeric_limits<double>::quiet_NaN()), 0.0);

  struct DayCase {
    unsigned in, want;
  };
  const DayCase days[] = {{0, 0}, {6, 6}, {7, 6}, {255, 6}};
  for (const auto& c : days) EXPECT_EQ(normalize_week_start_day(static_cast<std::uint8_t>(c.in)), c.want) << c.in;

  EXPECT_EQ(normalize_next_invoice_number(0), 1u);
  EXPECT_EQ(normalize_next_invoice_number(1), 1u);
  EXPECT_EQ(normalize_next_invoice_number(4294967295u), 4294967295u);
}

TEST_F(LocaleTest, TermsAndLabelReplacedOnlyWhenBlank) {
  Config in;
  in.invoice_terms = "  Net 30  ";
  in.tax_label = "\u00A0";
  const Config out = normalize_config(in);
  EXPECT_EQ(out.invoice_terms, "  Net 30  ");
  EXPECT_EQ(out.tax_label, "Tax");
}

}  // namespace
}  // namespace tv
