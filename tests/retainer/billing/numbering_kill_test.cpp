// Invoice numbers under sudden death: a child moves a month's hours from one client to the other
// and synchronises the month in a loop, so that each round removes one unsent invoice and hands
// out a number for the other, and is killed with SIGKILL at random moments. After every kill the
// counter in the settings must stand past every number the ledger holds: a number it does not
// would go to the next new invoice while the ledger still holds it, or once its record is gone,
// and that invoice's export would replace the first one's file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "retainer/billing/invoices.h"
#include "retainer/settings/config.h"
#include "support/files.h"
#include "support/json/json.h"
#include "test_support/billing_test_support.h"
#include "test_support/kill_test_support.h"

namespace tv {
namespace {

using billing_testing::client;

constexpr const char* kFebruary = "2026-02-15";

std::string counter_name(std::uint64_t n) { return "save " + std::to_string(n); }

// Round n's hours in February: Acme's in odd rounds, Beta's in even ones.
void hours_of_round(StoreData& data, std::uint64_t n) {
  const std::string id = n % 2 ? "a" : "b";
  data.weeks = {{"2026-02-02", {RowData{id, "Someone", "Site", "", {"1", "", "", "", "", "", ""}}}}};
}

class NumberingUnderKill : public billing_testing::BillingTest {};

TEST_F(NumberingUnderKill, TheCounterAlwaysStandsPastEveryNumberTheLedgerHolds) {
  // Long settings, so that their save takes a while and kills land on both sides of it.
  write_settings(fmt::format(
      R"({{"week_start_day": 1, "payment_instructions": "{}", "invoice_number_prefix": "INV", "next_invoice_number": 1}})",
      std::string(256 * 1024, 'x')));
  store_.data.clients = {client("a", counter_name(0), "hourly", 100, 0, 0), client("b", "Beta", "hourly", 80, 0, 0)};
  hours_of_round(store_.data, 0);
  ASSERT_TRUE(sync_monthly_invoices(store_, kFebruary, clock_).ok());

  const auto save_forever = [&](std::uint64_t next, int ack) {
    DataStore store = DataStore::load(clock_);
    if (store.load_problem) ::_exit(3);
    for (std::uint64_t n = next;; ++n) {
      store.data.clients.at(0).name = counter_name(n);
      hours_of_round(store.data, n);
      if (!sync_monthly_invoices(store, kFebruary, clock_)) ::_exit(4);
      kill_testing::acknowledge(ack, n);
    }
  };
  const auto read_held = [&]() -> Result<std::uint64_t> {
    auto text = read_text_file(data_file().string());
    if (!text) return fail(text.error());
    auto data = json::parse_text<StoreData>(*text);
    if (!data) return fail("the data file does not read: " + data.error());
    const std::uint32_t counter = Config::load().next_invoice_number;
    for (const InvoiceRecord& r : data->invoices) {
      const std::uint64_t number = std::stoull(r.invoiceNumber.substr(r.invoiceNumber.find('-') + 1));
      if (number >= counter) {
        return fail(r.invoiceNumber + " is in the ledger while the counter stands at " + std::to_string(counter));
      }
    }
    const std::string& name = data->clients.at(0).name;
    return std::stoull(name.substr(name.find(' ') + 1));
  };
  kill_testing::expect_last_or_in_flight(kill_testing::KillPlan{}, 0, save_forever, read_held);
}

}  // namespace
}  // namespace tv
