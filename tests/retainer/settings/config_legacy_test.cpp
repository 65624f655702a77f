// The older key=value settings file: line rules and value forms.
#include "retainer/settings/config_legacy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "retainer/settings/config_defaults.h"
#include "test_support/settings_test_env.h"

namespace tv {
namespace {

class LegacySettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"LC_MONETARY", "LC_ALL", "LANG"}) env_.set(name, std::nullopt);
  }
  // What the load makes of the older file's text.
  static Config read(const std::string& text) {
    Config c = default_config();
    apply_legacy_settings(text, c);
    return normalize_config(c);
  }
  testing::ScopedEnv env_;
};

TEST_F(LegacySettingsTest, NumberValues) {
  struct Case {
    std::string line;
    std::function<bool(const Config&)> holds;
    const char* want;
  };
  const Case cases[] = {
      {"week_start_day=300", [](const Config& c) { return c.week_start_day == 1; }, "week 1"},
      {"week_start_day=9", [](const Config& c) { return c.week_start_day == 6; }, "week 6"},
      {"week_start_day=+2", [](const Config& c) { return c.week_start_day == 2; }, "week 2"},
      {"week_start_day=++2", [](const Config& c) { return c.week_start_day == 1; }, "week 1"},
      {"week_start_day=-0", [](const Config& c) { return c.week_start_day == 1; }, "week 1"},
      {"week_start_day=+", [](const Config& c) { return c.week_start_day == 1; }, "week 1"},
      {"week_start_day=000000000000000000003", [](const Config& c) { return c.week_start_day == 3; }, "week 3"},
      {"week_start_day=", [](const Config& c) { return c.week_start_day == 1; }, "week 1"},
      {"week_start_day= 0 ", [](const Config& c) { return c.week_start_day == 0; }, "week 0"},
      {"week_start_day=3.0", [](const Config& c) { return c.week_start_day == 1; }, "week 1"},
      {"next_invoice_number=0", [](const Config& c) { return c.next_invoice_number == 1; }, "next 1"},
      {"next_invoice_number=abc", [](const Config& c) { return c.next_invoice_number == 1; }, "next 1"},
      {"next_invoice_number=4294967296", [](const Config& c) { return c.next_invoice_number == 1; }, "next 1"},
      {"next_invoice_number=4294967295",
       [](const Config& c) { return c.next_invoice_number == 4294967295u; }, "next 4294967295"},
      {"next_invoice_number=+0042", [](const Config& c) { return c.next_invoice_number == 42; }, "next 42"},
      {"tax_rate=abc", [](const Config& c) { return c.tax_rate == 0.0; }, "tax 0"},
      {"tax_rate=250", [](const Config& c) { return c.tax_rate == 100.0; }, "tax 100"},
      {"tax_rate=1e400", [](const Config& c) { return c.tax_rate == 100.0; }, "tax 100"},
      {"tax_rate=-1e400", [](const Config& c) { return c.tax_rate == 0.0; }, "tax 0"},
      {"tax_rate=19.5", [](const Config& c) { return c.tax_rate == 19.5; }, "tax 19.5"},
      {"tax_rate= +7.25e0 ", [](const Config& c) { return c.tax_rate == 7.25; }, "tax 7.25"},
      {"tax_rate=.5", [](const Config& c) { return c.tax_rate == 0.5; }, "tax 0.5"},
      {"tax_rate=8.", [](const Config& c) { return c.tax_rate == 8.0; }, "tax 8"},
      {"tax_rate=INFINITY", [](const Config& c) { return c.tax_rate == 100.0; }, "tax 100"},
      {"tax_rate=-Inf", [](const Config& c) { return c.tax_rate == 0.0; }, "tax 0"},
      {"tax_rate=NaN", [](const Config& c) { return c.tax_rate == 0.0; }, "tax 0 (finite)"},
      {"tax_rate=0x10", [](const Config& c) { return c.tax_rate == 0.0; }, "tax 0"},
      {"tax_rate=1e", [](const Config& c) { return c.tax_rate == 0.0; }, "tax 0"},
      {"tax_rate=12,5", [](const Config& c) { return c.tax_rate == 0.0; }, "tax 0"},
  };
  for (const auto& c : cases) EXPECT_TRUE(c.holds(read(c.line))) << c.line << " should give " << c.want;
}

TEST(LegacyValueForms, ParseBoolIsExactAboutCase) {
  struct Case {
    std::string in;
    bool want;
  };
  const Case cases[] = {
      {"1", true},   {"on", true},    {"yes", true},  {"true", true},  {"  true ", true},
      {"TRUE", false}, {"Yes", false}, {"y", false},  {"0", false},    {"", false},
      {"off", false},  {"truee", false},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_bool(c.in), c.want) << "'" << c.in << "'";
}

TEST_F(LegacySettingsTest, BooleansAndTexts) {
  const Config c = read(
      "check_updates=TRUE\n"
      "auto_save=yes\n"
      "compact_view=1\n"
      "onboarding_completed = on\n"
      "payment_instructions=IBAN=DE00 1234\n"
      "consultant_address=  Main Street 1\\nBerlin  \n"
      "invoice_terms=Net 30\\n\\nThanks\n"
      "consultant_name=  Ann Example \n"
      "tax_label= VAT \n"
      "currency_code= eur \n"
      "currency_symbol=\n"
      "invoice_number_prefix= ACME 24\n"
      "date_format= iso\n");
  EXPECT_FALSE(c.check_updates);  // TRUE is not a yes
  EXPECT_TRUE(c.auto_save);
  EXPECT_TRUE(c.compact_view);
  EXPECT_TRUE(c.onboarding_completed);
  EXPECT_EQ(c.payment_instructions, "IBAN=DE00 1234");  // split at the first "=" only
  EXPECT_EQ(c.consultant_address, "Main Street 1\nBerlin");
  EXPECT_EQ(c.invoice_terms, "Net 30\n\nThanks");
  EXPECT_EQ(c.consultant_name, "Ann Example");
  EXPECT_EQ(c.tax_label, "VAT");
  EXPECT_EQ(c.currency_code, "EUR");
  EXPECT_EQ(c.currency_symbol, "$");  // an empty symbol gives the environment's
  EXPECT_EQ(c.invoice_number_prefix, "ACME24");
  EXPECT_EQ(c.date_format, "iso");
}

TEST_F(LegacySettingsTest, LinesThatAreSkipped) {
  const Config c = read(
      "# tax_rate=5\n"
      "[general]\n"
      "noequals\n"
      "Tax_Rate=5\n"
      "unknown_key=1\n"
      "   \n"
      "  #week_start_day=3\n");
  EXPECT_EQ(c, default_config());
}

TEST_F(LegacySettingsTest, CarriageReturnsAndTheLastLineWins) {
  const std::string lf =
      "consultant_logo_source_path=/old/logo.png\n"
      "consultant_logo_path=/new/logo.png\n"
      "week_start_day=3\n"
      "week_start_day=4";  // a last line without a line feed still counts
  std::string crlf;
  for (char ch : lf) {
    if (ch == '\n') crlf += '\r';
    crlf += ch;
  }
  for (const std::string& text : {lf, crlf}) {
    const Config c = read(text);
    EXPECT_EQ(c.consultant_logo_path, "/new/logo.png");
    EXPECT_EQ(c.week_start_day, 4);
  }
  // The older name of the logo setting sets the same field.
  EXPECT_EQ(read("consultant_logo_path=/a.png\nconsultant_logo_source_path=/b.png").consultant_logo_path, "/b.png");
}

}  // namespace
}  // namespace tv
