// Monthly invoice records: amounts per billing model with tax, which records go and stay,
// numbering and its settings, refresh rules, status changes, failures and rollbacks.
#include "retainer/billing/invoices.h"
#include "retainer/billing/invoice_numbers.h"

#include <sys/resource.h>

#include <array>
#include <csignal>
#include <functional>
#include <limits>
#include <map>

#include <gtest/gtest.h>

#include "test_support/billing_test_support.h"
#include "test_support/run_in_child.h"
#include "retainer/ledger/clients.h"
#include "retainer/settings/config.h"
#include "support/dates.h"
#include "support/numbers.h"

#include <fmt/format.h>

namespace tv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using billing_testing::client;
using billing_testing::record;

constexpr const char* kNow = "2026-03-05T10:00:00+00:00";
constexpr const char* kFeb = "2026-02-01";

// Bigger than the file size limit of on_a_full_disk.
constexpr std::size_t kPastTheLimit = 200'000;

// What a call answers, from its text's end on: the system's words ("File too large (os error
// 27)"), without the file it names.
std::string answer_of(const std::string& text) {
  const auto colon = text.rfind(": ");
  return colon == std::string::npos ? text : text.substr(colon + 2);
}

// Runs `body` in a child process whose files cannot grow past 64 KiB, as on a full disk, and
// answers what it answered.
std::string on_a_full_disk(const std::function<std::string()>& body) {
  return testing::run_in_child([&] {
           std::signal(SIGXFSZ, SIG_IGN);
           rlimit limit{64 * 1024, 64 * 1024};
           ::setrlimit(RLIMIT_FSIZE, &limit);
           return body();
         })
      .answer;
}

class InvoicesTest : public billing_testing::BillingTest {
 protected:
  void settings(double tax, std::uint32_t next, const std::string& prefix = "INV") {
    write_settings(fmt::format(R"({{"tax_rate": {}, "invoice_number_prefix": "{}", "next_invoice_number": {}}})",
                               format_json_number(tax), prefix, next));
  }
  Result<std::vector<InvoiceRecord>> sync(const std::string& reference = "2026-02-15") {
    return sync_monthly_invoices(store_, reference, clock_);
  }
  const InvoiceRecord* stored(const std::string& id, const std::string& month = kFeb) const {
    for (const auto& r : store_.data.invoices) {
      if (r.clientId == id && r.month == month) return &r;
    }
    return nullptr;
  }
};

TEST_F(InvoicesTest, AmountsPerBillingModelWithTax) {
  struct Case {
    const char* name;
    const char* model;
    double fee, rate, included;
    const char* used;
    double tax;
    double want_due, want_overage, want_fee;
  };
  const Case cases[] = {
      {"retainer plus overage", "retainerPlusOverage", 2000, 150, 10, "12", 8, 2484, 2, 2000},
      {"hourly", "hourly", 0, 120, 0, "7.5", 0, 900, 7.5, 0},
      {"flat whatever the hours", "retainerFlat", 1500, 150, 10, "24", 20, 1800, 14, 1500},
      {"older spelling of the model", "retainer_flat", 1500, 150, 10, "1", 0, 1500, 0, 1500},
      {"hourly with a stored fee keeps a record", "hourly", 500, 0, 0, "", 0, 0, 0, 500},
      {"negative rate bills no overage", "retainerPlusOverage", 100, -10, 0, "5", 0, 100, 5, 100},
      {"negative hours bill no overage", "retainerPlusOverage", 100, 10, 0, "-3", 0, 100, 0, 100},
      {"negative fee counts as none", "retainerPlusOverage", -50, 10, 0, "2", 0, 20, 2, 0},
      {"tax above 100 counts as 100", "retainerFlat", 1000, 0, 0, "", 150, 2000, 0, 1000},
      {"tax below 0 counts as none", "retainerFlat", 1000, 0, 0, "", -5, 1000, 0, 1000},
      // 2,499.975 goes to the even cent; the tax on 2,499.98 is 221.873225.
      {"each figure rounded once", "hourly", 0, 999.99, 0, "2.5", 8.875, 2721.85, 2.5, 0},
      {"hours in whole minutes", "hourly", 0, 150, 0, "1.33", 0, 200, 80.0 / 60.0, 0},
      {"overage in whole minutes", "retainerPlusOverage", 100.005, 125, 2, "2h 10m", 0, 120.83, 10.0 / 60.0, 100.005},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store_.data = {};
    store_.data.clients = {client("c1", "Acme", c.model, c.rate, c.fee, c.included)};
    add_hours("2026-02-02", "c1", {c.used});
    settings(c.tax, 1);
    auto got = sync();
    ASSERT_TRUE(got.ok()) << got.error();
    ASSERT_EQ(got->size(), 1u);
    const InvoiceRecord& r = (*got)[0];
    EXPECT_EQ(r.amountDue, c.want_due);
    EXPECT_EQ(r.overageHours, c.want_overage);
    EXPECT_EQ(r.retainerFee, c.want_fee);
    EXPECT_EQ(r.hourlyRate, c.rate);
    EXPECT_EQ(r.billingModel, normalize_billing_model(c.model));
    EXPECT_EQ(r.includedHours, c.included);
    EXPECT_EQ(r, *stored("c1"));
  }
}

TEST_F(InvoicesTest, AnHourlyAmountIsTheSumOfItsLines) {
  // Each 10 minutes at 125 is 20.8333, billed 20.83: the record holds the sum of the lines the
  // invoice prints, 41.66, not the rounded product of all 20 minutes, 41.67.
  store_.data.clients = {client("c1", "Acme", "hourly", 125, 0, 0)};
  add_hours("2026-02-02", "c1", {"10m", "10m", "-1", "", "", "", ""});
  settings(0, 1);
  auto got = sync();
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ((*got)[0].amountDue, 41.66);
  // A negative cell is no hours: the record states the hours its lines bill.
  EXPECT_EQ((*got)[0].usedHours, 20.0 / 60.0);
}

TEST_F(InvoicesTest, NewRecordTakesEveryFieldOfTheCreation) {
  store_.data.clients = {client("c1", "Acme", "retainerPlusOverage", 150, 2000, 10)};
  add_hours("2026-02-02", "c1", {"12"});
  settings(8, 7);
  auto got = sync();
  ASSERT_TRUE(got.ok()) << got.error();
  InvoiceRecord want;
  want.clientId = "c1";
  want.clientName = "Acme";
  want.month = kFeb;
  want.usedHours = 12;
  want.hourlyRate = 150;
  want.billingModel = "retainerPlusOverage";
  want.retainerFee = 2000;
  want.includedHours = 10;
  want.overageHours = 2;
  want.amountDue = 2484;
  want.status = "unpaid";
  want.updatedAt = kNow;
  want.invoiceNumber = "INV-007";
  ASSERT_EQ(got->size(), 1u);
  EXPECT_EQ((*got)[0], want);
  // Saved as well as answered.
  EXPECT_EQ(DataStore::load(clock_).data.invoices, std::vector<InvoiceRecord>{want});
}

TEST_F(InvoicesTest, NothingToBillRemovesOnlyWhatNobodyReliesOn) {
  struct Case {
    const char* id;
    bool locked;
    double paid;
    const char* status;
    bool kept;
  };
  const Case cases[] = {
      {"unlocked-unpaid", false, 0, "unpaid", false},
      {"paid-status-without-payment", false, 0, "paid", false},
      {"locked", true, 0, "unpaid", true},
      {"unlocked-with-payment", false, 10, "unpaid", true},
      {"locked-with-payment", true, 10, "paid", true},
  };
  settings(0, 50);
  std::vector<InvoiceRecord> kept;
  for (const auto& c : cases) {
    // Hourly, no hours, no fee: nothing to bill.
    store_.data.clients.push_back(client(c.id, "Now named", "hourly", 100, 0, 0));
    InvoiceRecord r = record(c.id, kFeb, std::string("N-") + c.id);
    r.locked = c.locked;
    r.amountPaid = c.paid;
    r.status = c.status;
    r.sentAt = "2026-02-20";
    // A record of another month of the same client is never touched.
    InvoiceRecord other = record(c.id, "2026-01-01", "J");
    store_.data.invoices.push_back(r);
    store_.data.invoices.push_back(other);
    if (c.kept) kept.push_back(r);
    kept.push_back(other);
  }
  const std::string settings_before = settings_bytes();
  auto got = sync();
  ASSERT_TRUE(got.ok()) << got.error();
  // Kept records stay exactly as they were, name included, in their order.
  EXPECT_EQ(store_.data.invoices, kept);
  EXPECT_EQ(DataStore::load(clock_).data.invoices, kept);
  EXPECT_EQ(got->size(), 3u);
  EXPECT_EQ(settings_bytes(), settings_before);
}

TEST_F(InvoicesTest, NumbersInClientOrderAndSettingsSavedOnce) {
  store_.data.clients = {client("b", "Beta", "retainerFlat", 0, 100, 0), client("a", "Acme", "retainerFlat", 0, 200, 0)};
  settings(0, 41);
  auto got = sync();
  ASSERT_TRUE(got.ok()) << got.error();
  ASSERT_EQ(got->size(), 2u);
  EXPECT_EQ((*got)[0].invoiceNumber, "INV-041");
  EXPECT_EQ((*got)[0].clientId, "b");
  EXPECT_EQ((*got)[1].invoiceNumber, "INV-042");
  EXPECT_EQ(Config::load().next_invoice_number, 43u);

  // A call that creates nothing leaves the settings file alone but rewrites the data file.
  const std::string settings_before = settings_bytes();
  fs::remove(data_file());
  clock_.set(billing_testing::at(2026, 3, 6, 8h + 1ms));
  got = sync();
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(settings_bytes(), settings_before);
  EXPECT_TRUE(fs::exists(data_file()));
  EXPECT_EQ((*got)[0].invoiceNumber, "INV-041");
  EXPECT_EQ((*got)[0].updatedAt, "2026-03-06T08:00:00.001+00:00");
}

TEST_F(InvoicesTest, ASyncThatHandsOutNoNumberNeverWritesTheSettings) {
  // Settings laid out by hand: any save would rewrite them in the program's own layout.
  write_settings(R"({"tax_rate":10,"next_invoice_number":5})");
  store_.data.clients = {client("a", "Acme", "retainerFlat", 0, 200, 0)};
  store_.data.invoices = {record("a", kFeb, "INV-001")};
  auto got = sync();
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(settings_bytes(), R"({"tax_rate":10,"next_invoice_number":5})");
  EXPECT_EQ((*got)[0].amountDue, 220);
  EXPECT_EQ((*got)[0].invoiceNumber, "INV-001");
}

TEST(InvoiceNumbers, FromTheCounterAndPrefix) {
  struct Case {
    const char* prefix;
    std::uint32_t next;
    const char* want;
    std::uint32_t want_next;
  };
  const Case cases[] = {
      {"INV", 7, "INV-007", 8},
      {"INV", 1234, "INV-1234", 1235},
      {"INV", 0, "INV-001", 2},
      {"INV", 4294967295u, "INV-4294967295", 4294967295u},
      {" Acme 2026 ", 12, "Acme2026-012", 13},
      {"", 3, "INV-003", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    Config settings;
    settings.invoice_number_prefix = c.prefix;
    settings.next_invoice_number = c.next;
    EXPECT_EQ(assign_invoice_number(settings), c.want);
    EXPECT_EQ(settings.next_invoice_number, c.want_next);
  }
}

TEST_F(InvoicesTest, TheLastNumberIsHandedOutOnce) {
  store_.data.clients = {client("a", "Acme", "retainerFlat", 0, 200, 0)};
  settings(0, 4294967295u);
  auto got = sync();
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ((*got)[0].invoiceNumber, "INV-4294967295");
  EXPECT_EQ(Config::load().next_invoice_number, 4294967295u);

  // No number is left for a second client: refused, and nothing changes.
  store_.data.clients.push_back(client("b", "Beta", "retainerFlat", 0, 1, 0));
  const auto before = store_.data;
  const std::string settings_before = settings_bytes();
  const std::string data_before = data_bytes();
  got = sync();
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error(), "Invoice number INV-4294967295 is already used by Acme for February 2026");
  EXPECT_EQ(store_.data, before);
  EXPECT_EQ(settings_bytes(), settings_before);
  EXPECT_EQ(data_bytes(), data_before);
}

TEST_F(InvoicesTest, NumberingGoesOnPastTheNumbersInUse) {
  // Settings that started again (a first start, or defaults after an unreadable file) over a
  // ledger that holds numbers: none of them, nor one of the same file name, is handed out again.
  store_.data.clients = {client("a", "Acme", "retainerFlat", 0, 100, 0), client("b", "Beta", "retainerFlat", 0, 100, 0)};
  InvoiceRecord held_by_gone = record("gone", "2025-12-01", "INV-003");
  held_by_gone.clientName = "Gone Ltd";
  store_.data.invoices = {record("a", "2026-01-01", "INV-001"), record("b", "2026-01-01", "INV-002"), held_by_gone,
                          record("a", "2025-11-01", " inv 004 "), record("b", "2025-11-01", "INV-006")};
  settings(0, 1);
  auto got = sync();
  ASSERT_TRUE(got.ok()) << got.error();
  ASSERT_EQ(got->size(), 2u);
  EXPECT_EQ((*got)[0].invoiceNumber, "INV-005");
  EXPECT_EQ((*got)[1].invoiceNumber, "INV-007");
  EXPECT_EQ(Config::load().next_invoice_number, 8u);
  EXPECT_EQ(DataStore::load(clock_).data.invoices, store_.data.invoices);

  // Under another prefix the numbers in use are other ones.
  store_.data.clients.push_back(client("c", "Cyan", "retainerFlat", 0, 100, 0));
  settings(0, 1, "ACME");
  got = sync();
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(got->at(2).invoiceNumber, "ACME-001");
  EXPECT_EQ(Config::load().next_invoice_number, 2u);
}

TEST_F(InvoicesTest, TheUpcomingNumberIsTheOneTheNextInvoiceGets) {
  // The records hold INV-001 to INV-003, " inv 005 " (the stem of INV-005) and ACME-001.
  const std::vector<InvoiceRecord> held = {record("a", "2026-01-01", "INV-001"), record("b", "2026-01-01", "INV-002"),
                                           record("a", "2025-12-01", "INV-003"), record("b", "2025-12-01", " inv 005 "),
                                           record("c", "2025-12-01", "ACME-001")};
  struct Case {
    const char* prefix;
    std::uint32_t counter;
    std::uint32_t want;
  };
  const Case cases[] = {
      {"INV", 1, 4},       // a counter that started again
      {"INV", 0, 4},       // 0 counts as 1
      {"INV", 4, 4},       // the counter itself is free
      {"INV", 5, 6},       // held under another spelling
      {"INV", 9, 9},       // beyond every number held
      {"ACME", 1, 2},      // another prefix, other numbers held
      {"Other", 1, 1},
      {"INV", 4294967295u, 4294967295u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("{} {}", c.prefix, c.counter));
    Config settings;
    settings.invoice_number_prefix = c.prefix;
    settings.next_invoice_number = c.counter;
    EXPECT_EQ(upcoming_invoice_number(settings, held), c.want);
  }

  // It is the number a synchronisation then hands out.
  store_.data.clients = {client("a", "Acme", "retainerFlat", 0, 100, 0)};
  store_.data.invoices = held;
  settings(0, 1);
  const std::uint32_t upcoming = upcoming_invoice_number(Config::load(), store_.data.invoices);
  auto got = sync();
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(got->at(0).invoiceNumber, fmt::format("INV-{:03}", upcoming));
}

TEST_F(InvoicesTest, LockedRecordOnlyTakesTheNewName) {
  store_.data.clients = {client("a", "Acme Renamed", "retainerFlat", 0, 900, 0)};
  InvoiceRecord locked = record("a", kFeb, "INV-010");
  locked.locked = true;
  store_.data.invoices = {locked};
  settings(0, 20);
  auto got = sync();
  ASSERT_TRUE(got.ok()) << got.error();
  InvoiceRecord want = locked;
  want.clientName = "Acme Renamed";
  EXPECT_EQ(store_.data.invoices, std::vector<InvoiceRecord>{want});
}

TEST_F(InvoicesTest, RefreshDecidesPaidAtCents) {
  struct Case {
    const char* name;
    double fee, tax, paid;
    const char* want;
    double due;
  };
  const Case cases[] = {
      {"payment above the new amount", 480, 0, 500, "paid", 480},
      {"payment below the new amount", 520, 0, 500, "unpaid", 520},
      {"payment equal", 500, 0, 500, "paid", 500},
      // 1234.56 with 7.5 % is 1327.152: the record holds 1,327.15, and paying it settles it.
      {"payment of the amount shown", 1234.56, 7.5, 1327.15, "paid", 1327.15},
      {"a cent short", 1234.56, 7.5, 1327.14, "unpaid", 1327.15},
      // A payment of fractions of a cent settles what it rounds to.
      {"payment rounded to the cent", 1234.56, 7.5, 1327.1451, "paid", 1327.15},
      {"nothing due is never paid", 0.001, 0, 0, "unpaid", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store_.data = {};
    store_.data.clients = {client("a", "Acme", "retainerFlat", 0, c.fee, 0)};
    InvoiceRecord r = record("a", kFeb, "INV-003");
    r.amountPaid = c.paid;
    r.status = "paid";
    r.paidAt = "2026-02-27T12:00:00+00:00";
    r.sentAt = "2026-02-20";
    r.exportCount = 2;
    store_.data.invoices = {r};
    settings(c.tax, 9);
    auto got = sync();
    ASSERT_TRUE(got.ok()) << got.error();
    const InvoiceRecord& now = store_.data.invoices.at(0);
    EXPECT_EQ(now.status, c.want);
    EXPECT_EQ(now.updatedAt, kNow);
    EXPECT_EQ(now.amountDue, c.due);
    // What the refresh never touches.
    EXPECT_EQ(now.paidAt, r.paidAt);
    EXPECT_EQ(now.sentAt, r.sentAt);
    EXPECT_EQ(now.amountPaid, r.amountPaid);
    EXPECT_EQ(now.invoiceNumber, r.invoiceNumber);
    EXPECT_EQ(now.exportCount, r.exportCount);
  }
}

TEST_F(InvoicesTest, AnswersEveryRecordOfTheMonthInStoreOrder) {
  store_.data.clients = {client("a", "Acme", "retainerFlat", 0, 100, 0),
                         client("off", "Asleep", "retainerFlat", 0, 100, 0, /*active=*/false)};
  const InvoiceRecord gone = record("deleted", kFeb, "INV-001");
  const InvoiceRecord asleep = record("off", kFeb, "INV-002");
  const InvoiceRecord march = record("a", "2026-03-01", "INV-003");
  store_.data.invoices = {gone, march, asleep};
  settings(0, 4);
  auto got = sync();
  ASSERT_TRUE(got.ok()) << got.error();
  ASSERT_EQ(got->size(), 3u);
  EXPECT_EQ((*got)[0], gone);
  EXPECT_EQ((*got)[1], asleep);
  EXPECT_EQ((*got)[2].clientId, "a");
  EXPECT_EQ((*got)[2].invoiceNumber, "INV-004");
}

TEST_F(InvoicesTest, InvalidReferenceDateTouchesNothing) {
  store_.data.clients = {client("a", "Acme", "retainerFlat", 0, 100, 0)};
  settings(0, 4);
  const std::string settings_before = settings_bytes();
  for (const char* reference : {"2026-02-30", "2026-13-01", "", "February"}) {
    SCOPED_TRACE(reference);
    auto got = sync(reference);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error(), "Invalid reference date");
    EXPECT_FALSE(fs::exists(data_file()));
    EXPECT_TRUE(store_.data.invoices.empty());
    EXPECT_EQ(settings_bytes(), settings_before);
  }
}

TEST_F(InvoicesTest, AMonthThatHasNotBegunIsOnlyLookedAt) {
  // Today is 2026-03-05. Every client would have something to bill in April: a fee, or hours
  // typed ahead into an April week. A record an earlier version made for April would be
  // re-priced, renamed or removed by a synchronisation; it is answered as it is.
  store_.data.clients = {client("a", "Acme", "retainerFlat", 0, 900, 0), client("b", "Beta", "hourly", 100, 0, 0),
                         client("c", "Cyan", "retainerPlusOverage", 100, 500, 10)};
  const InvoiceRecord made_early = record("b", "2026-04-01", "INV-004");
  store_.data.invoices = {made_early};
  add_hours("2026-04-06", "b", {"3"});
  add_hours("2026-04-06", "c", {"15"});
  settings(0, 9);
  const auto before = store_.data;
  const std::string settings_before = settings_bytes();
  struct Case {
    const char* reference;
    std::vector<InvoiceRecord> want;
  };
  const Case cases[] = {
      {"2026-04-01", {made_early}},
      {"2026-04-30", {made_early}},
      {"2027-02-15", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reference);
    auto got = sync(c.reference);
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(*got, c.want);
    EXPECT_EQ(store_.data, before);
    EXPECT_EQ(settings_bytes(), settings_before);
    EXPECT_FALSE(fs::exists(data_file()));
  }
}

TEST_F(InvoicesTest, AMonthBeginsOnItsFirstDayInUtcAndTakesTheNextNumber) {
  store_.data.clients = {client("a", "Acme", "retainerFlat", 0, 900, 0)};
  settings(0, 9);
  struct Case {
    const char* name;
    TimePoint now;
    const char* reference;
    const char* want_number;  // nullptr: no record
  };
  const Case cases[] = {
      // Already April 1 east of UTC, but not yet in UTC.
      {"the last moment before", billing_testing::at(2026, 3, 31, 23h + 59min + 59s), "2026-04-10", nullptr},
      {"the month after it", billing_testing::at(2026, 4, 1), "2026-05-01", nullptr},
      {"its first moment", billing_testing::at(2026, 4, 1), "2026-04-10", "INV-009"},
      {"a month that is over", billing_testing::at(2026, 4, 2), "2026-03-01", "INV-010"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clock_.set(c.now);
    auto got = sync(c.reference);
    ASSERT_TRUE(got.ok()) << got.error();
    if (c.want_number == nullptr) {
      EXPECT_TRUE(got->empty());
    } else {
      ASSERT_EQ(got->size(), 1u);
      EXPECT_EQ((*got)[0].invoiceNumber, c.want_number);
    }
  }
  EXPECT_EQ(Config::load().next_invoice_number, 11u);
}

// A client whose month would bill past the range of money (stored so by another program: the
// client save refuses such a rate) is left out alone; the others' invoices are made.
TEST_F(InvoicesTest, AClientPastTheRangeOfMoneyIsLeftOutAlone) {
  struct Case {
    const char* name;
    double rate;
    std::array<std::string, 7> days;
  };
  const Case cases[] = {
      {"seven days of 24 hours past 10^30", 9e29, {"24", "24", "24", "24", "24", "24", "24"}},
      {"rate times hours past the largest number", 1e308, {"10"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store_.data = {};
    store_.data.clients = {client("a", "Acme", "hourly", 1, 0, 0), client("b", "Big Spender", "hourly", c.rate, 0, 0),
                           client("c", "Cee", "hourly", 2, 0, 0)};
    add_hours("2026-02-02", "a", {"2"});
    add_hours("2026-02-02", "b", c.days);
    add_hours("2026-02-02", "c", {"3"});
    store_.data.invoices = {record("b", kFeb, "INV-001")};
    settings(0, 8);
    auto got = sync();
    ASSERT_TRUE(got.ok()) << got.error();
    ASSERT_EQ(got->size(), 3u);
    EXPECT_EQ((*got)[0], record("b", kFeb, "INV-001"));
    EXPECT_EQ((*got)[1].clientId, "a");
    EXPECT_EQ((*got)[1].invoiceNumber, "INV-008");
    EXPECT_EQ((*got)[1].amountDue, 2.0);
    EXPECT_EQ((*got)[2].invoiceNumber, "INV-009");
    EXPECT_EQ((*got)[2].amountDue, 6.0);
    EXPECT_EQ(DataStore::load(clock_).data.invoices, *got);
    EXPECT_EQ(Config::load().next_invoice_number, 10u);
  }
}

// A file size limit stands in for a full disk: the counter is saved first, and put back when the
// ledger cannot be written behind it, so no number is used up and the next call hands out the
// very same ones.
TEST_F(InvoicesTest, ALedgerThatCannotBeSavedUsesNoNumberUp) {
  store_.data.clients = {client("a", "Acme", "retainerFlat", 0, 100, 0), client("b", "Beta", "retainerFlat", 0, 200, 0)};
  store_.data.invoices = {record("a", "2026-01-01", "INV-040")};
  add_hours("2026-01-05", "a", {"1"});
  store_.data.weeks["2026-01-05"].back().notes = std::string(kPastTheLimit, 'n');  // the ledger passes the limit
  settings(0, 41);
  const StoreData before = store_.data;
  const Config settings_before = Config::load();
  const auto outcome = on_a_full_disk([&] {
    auto synced = sync();
    auto renumbered = reassign_invoice_number(store_, "a", "2026-01-01", clock_);
    return answer_of(synced.ok() ? std::string("ok") : synced.error()) + "\n" +
           answer_of(renumbered.ok() ? std::string("ok") : renumbered.error()) + "\n" +
           (store_.data == before ? "ledger as it was" : "ledger changed");
  });
  EXPECT_EQ(outcome, "File too large (os error 27)\nFile too large (os error 27)\nledger as it was");
  EXPECT_EQ(Config::load(), settings_before);
  EXPECT_FALSE(fs::exists(data_file()));

  auto got = sync();
  ASSERT_TRUE(got.ok()) << got.error();
  ASSERT_EQ(got->size(), 2u);
  EXPECT_EQ((*got)[0].invoiceNumber, "INV-041");
  EXPECT_EQ((*got)[1].invoiceNumber, "INV-042");
  auto renumbered = reassign_invoice_number(store_, "a", "2026-01-01", clock_);
  ASSERT_TRUE(renumbered.ok()) << renumbered.error();
  EXPECT_EQ(renumbered->invoiceNumber, "INV-043");
  EXPECT_EQ(Config::load().next_invoice_number, 44u);
}

// The settings pass the limit and the ledger does not. Had the ledger kept numbers the counter
// never moved past, the first of them would go to another client's invoice as soon as its record
// went (its hours taken out), and that export would replace the first client's file. A counter
// that cannot be saved hands out nothing instead.
TEST_F(InvoicesTest, ACounterThatCannotBeSavedHandsOutNoNumber) {
  store_.data.clients = {client("a", "Acme", "retainerFlat", 0, 100, 0), client("b", "Beta", "retainerFlat", 0, 200, 0)};
  store_.data.invoices = {record("a", "2026-01-01", "INV-040")};
  write_settings(fmt::format(R"({{"consultant_address": "{}", "invoice_number_prefix": "INV", "next_invoice_number": 41}})",
                             std::string(kPastTheLimit, 'a')));
  const std::string settings_before = settings_bytes();
  const StoreData before = store_.data;
  const auto outcome = on_a_full_disk([&] {
    auto synced = sync();
    auto renumbered = reassign_invoice_number(store_, "a", "2026-01-01", clock_);
    return answer_of(synced.ok() ? std::string("ok") : synced.error()) + "\n" +
           answer_of(renumbered.ok() ? std::string("ok") : renumbered.error()) + "\n" +
           (store_.data == before ? "ledger as it was" : "ledger changed");
  });
  EXPECT_EQ(outcome, "File too large (os error 27)\nFile too large (os error 27)\nledger as it was");
  EXPECT_EQ(settings_bytes(), settings_before);
  EXPECT_FALSE(fs::exists(data_file()));

  // The numbers the failed calls would have handed out are the next ones, each given once.
  auto got = sync();
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(got->at(0).invoiceNumber, "INV-041");
  EXPECT_EQ(got->at(1).invoiceNumber, "INV-042");
  store_.data.clients.at(1).retainerFee = 0;  // Beta's February has nothing to bill: its record goes
  store_.data.clients.push_back(client("c", "Gamma", "retainerFlat", 0, 300, 0));
  got = sync();
  ASSERT_TRUE(got.ok()) << got.error();
  ASSERT_EQ(got->size(), 2u);
  EXPECT_EQ(got->at(1).clientId, "c");
  EXPECT_EQ(got->at(1).invoiceNumber, "INV-043");
  EXPECT_EQ(Config::load().next_invoice_number, 44u);
}

TEST_F(InvoicesTest, ReassignGivesANewNumberEvenWhenLocked) {
  InvoiceRecord r = record("a", kFeb, "INV-003");
  r.locked = true;
  store_.data.invoices = {record("a", "2026-01-01", "INV-001"), r};
  settings(0, 0);
  auto got = reassign_invoice_number(store_, "a", kFeb, clock_);
  ASSERT_TRUE(got.ok()) << got.error();
  InvoiceRecord want = r;
  want.invoiceNumber = "INV-002";  // INV-001 is January's
  want.updatedAt = kNow;
  EXPECT_EQ(*got, want);
  EXPECT_EQ(DataStore::load(clock_).data.invoices.at(1), want);
  EXPECT_EQ(Config::load().next_invoice_number, 3u);

  // Its own old number is not handed out again either.
  settings(0, 2);
  got = reassign_invoice_number(store_, "a", kFeb, clock_);
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(got->invoiceNumber, "INV-003");
  EXPECT_EQ(Config::load().next_invoice_number, 4u);
}

TEST_F(InvoicesTest, ReassignIsRefusedANumberAnotherRecordHolds) {
  struct Case {
    const char* name;
    const char* held;  // by Beta's January invoice
  };
  const Case cases[] = {
      {"the same number", "INV-4294967295"},
      {"a number of the same file name", "inv 4294967295"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InvoiceRecord other = record("b", "2026-01-01", c.held);
    other.clientName = "Beta";
    store_.data.invoices = {other, record("a", kFeb, "INV-003")};
    // At the counter's last value there is no number to go on to.
    settings(0, 4294967295u);
    const auto before = store_.data;
    const std::string settings_before = settings_bytes();
    auto got = reassign_invoice_number(store_, "a", kFeb, clock_);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error(), "Invoice number INV-4294967295 is already used by Beta for January 2026");
    EXPECT_EQ(store_.data, before);
    EXPECT_EQ(settings_bytes(), settings_before);
    EXPECT_FALSE(fs::exists(data_file()));
  }
}

TEST_F(InvoicesTest, ReassignFailuresLeaveNumberAndCounter) {
  store_.data.invoices = {record("a", kFeb, "INV-003")};
  settings(0, 12);
  const std::string settings_before = settings_bytes();
  const auto before = store_.data;

  for (auto [id, month] : {std::pair{"a", "2026-03-01"}, std::pair{"A", kFeb}, std::pair{"b", kFeb}}) {
    auto got = reassign_invoice_number(store_, id, month, clock_);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error(), "Invoice not found");
  }
  EXPECT_EQ(settings_bytes(), settings_before);

  break_data_save();
  auto got = reassign_invoice_number(store_, "a", kFeb, clock_);
  ASSERT_FALSE(got.ok());
  EXPECT_NE(got.error().find("(os error "), std::string::npos) << got.error();
  EXPECT_EQ(store_.data, before);
  EXPECT_EQ(settings_bytes(), settings_before);
  EXPECT_FALSE(fs::exists(data_file()));
}

TEST_F(InvoicesTest, SetInvoiceStatus) {
  struct Case {
    const char* name;
    std::string status;
    std::optional<double> paid;
    std::optional<bool> locked;
    std::optional<std::string> sent;
    // Wanted afterwards.
    const char* want_status;
    double want_paid;
    bool want_locked;
    std::optional<std::string> want_sent;
    bool want_paid_at;
  };
  // The record before each call: paid 100, locked, sent 2026-02-20, paid at an older time.
  const Case cases[] = {
      {"paid stamps the time", "paid", 700, false, std::nullopt, "paid", 700, false, "2026-02-20", true},
      {"another case of the word is stored and clears paidAt", "Paid", std::nullopt, std::nullopt, std::nullopt, "Paid",
       100, true, "2026-02-20", false},
      {"a negative payment becomes 0", "unpaid", -5, std::nullopt, std::nullopt, "unpaid", 0, true, "2026-02-20", false},
      {"a payment that is no number becomes 0", "unpaid", std::numeric_limits<double>::quiet_NaN(), std::nullopt,
       std::nullopt, "unpaid", 0, true, "2026-02-20", false},
      {"a blank sent date clears it", "unpaid", std::nullopt, std::nullopt, " \t\u00A0", "unpaid", 100, true,
       std::nullopt, false},
      {"a sent date is stored untrimmed", " sent ", std::nullopt, true, " 2026-03-01 ", " sent ", 100, true,
       " 2026-03-01 ", false},
      {"nothing optional given keeps them", "unpaid", std::nullopt, std::nullopt, std::nullopt, "unpaid", 100, true,
       "2026-02-20", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InvoiceRecord r = record("a", kFeb, "INV-003");
    r.amountPaid = 100;
    r.locked = true;
    r.sentAt = "2026-02-20";
    r.paidAt = "2026-02-21T00:00:00+00:00";
    store_.data.invoices = {record("a", "2026-01-01", "INV-001"), r};
    auto got = set_invoice_status(store_, "a", kFeb, c.status, c.paid, c.locked, c.sent, clock_);
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(got->status, c.want_status);
    EXPECT_EQ(got->amountPaid, c.want_paid);
    EXPECT_EQ(got->locked, c.want_locked);
    EXPECT_EQ(got->sentAt, c.want_sent);
    EXPECT_EQ(got->paidAt, c.want_paid_at ? std::optional<std::string>(kNow) : std::nullopt);
    EXPECT_EQ(got->updatedAt, kNow);
    EXPECT_EQ(got->amountDue, r.amountDue);  // never recomputed here
    EXPECT_EQ(DataStore::load(clock_).data.invoices.at(1), *got);
    EXPECT_EQ(store_.data.invoices.at(0), record("a", "2026-01-01", "INV-001"));
  }
}

TEST_F(InvoicesTest, PaidAgainStampsANewTime) {
  store_.data.invoices = {record("a", kFeb, "INV-003")};
  ASSERT_TRUE(set_invoice_status(store_, "a", kFeb, "paid", std::nullopt, std::nullopt, std::nullopt, clock_).ok());
  clock_.set(billing_testing::at(2026, 3, 7, 1h + 2us));
  auto got = set_invoice_status(store_, "a", kFeb, "paid", std::nullopt, std::nullopt, std::nullopt, clock_);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got->paidAt, "2026-03-07T01:00:00.000002+00:00");
}

TEST_F(InvoicesTest, SetInvoiceStatusRefusals) {
  store_.data.invoices = {record("a", kFeb, "INV-003")};
  const auto before = store_.data;
  auto missing = set_invoice_status(store_, "a", "2026-02-02", "paid", 1.0, true, "x", clock_);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "Invoice not found");
  // Kept in memory, an infinite payment would stop every later save of the ledger.
  auto infinite = set_invoice_status(store_, "a", kFeb, "paid", std::numeric_limits<double>::infinity(), true,
                                     std::nullopt, clock_);
  ASSERT_FALSE(infinite.ok());
  EXPECT_EQ(infinite.error(), "amountPaid must be a finite number");
  // No invoice shows a payment past 10^30, nor counts as paid by it.
  auto too_large = set_invoice_status(store_, "a", kFeb, "paid", 1e30, true, std::nullopt, clock_);
  ASSERT_FALSE(too_large.ok());
  EXPECT_EQ(too_large.error(), "Amount paid is too large: an invoice holds less than 10^30");
  EXPECT_EQ(store_.data, before);
  EXPECT_FALSE(fs::exists(data_file()));
  auto largest = set_invoice_status(store_, "a", kFeb, "paid", 9.99e29, true, std::nullopt, clock_);
  ASSERT_TRUE(largest.ok()) << largest.error();
  EXPECT_EQ(largest->amountPaid, 9.99e29);
}

TEST_F(InvoicesTest, MarkExported) {
  InvoiceRecord full = record("a", kFeb, "INV-003");
  full.exportCount = 4294967295u;
  store_.data.invoices = {record("b", kFeb, "INV-004"), full};

  ASSERT_TRUE(mark_invoice_exported(store_, "nobody", kFeb, clock_).ok());
  EXPECT_FALSE(fs::exists(data_file()));

  ASSERT_TRUE(mark_invoice_exported(store_, "b", kFeb, clock_).ok());
  ASSERT_TRUE(mark_invoice_exported(store_, "a", kFeb, clock_).ok());
  const auto saved = DataStore::load(clock_).data.invoices;
  EXPECT_EQ(saved.at(0).exportCount, 1u);
  EXPECT_EQ(saved.at(1).exportCount, 4294967295u);
  for (const auto& r : saved) {
    EXPECT_EQ(r.lastExportedAt, kNow);
    EXPECT_EQ(r.updatedAt, kNow);
  }
}

TEST(InvoiceMonths, DistinctInByteOrder) {
  DataStore store;
  EXPECT_TRUE(invoice_months(store).empty());
  for (const char* m : {"2026-03-01", "2026-01-01", "2026-03-01", "2025-12-01", "\xC3\xA9t\xC3\xA9"}) {
    store.data.invoices.push_back(record("a", m, ""));
  }
  EXPECT_EQ(invoice_months(store),
            (std::vector<std::string>{"2025-12-01", "2026-01-01", "2026-03-01", "\xC3\xA9t\xC3\xA9"}));
}

// Hours typed for a month whose records were never made still make it a month to bill: the
// month of the first day with hours joins the records' months.
TEST(InvoiceMonths, TheFirstMonthWithHoursJoinsTheRecordsMonths) {
  struct Case {
    const char* name;
    std::map<std::string, std::array<std::string, 7>> weeks;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"no hours: the records' months", {{"2025-11-24", {"", "0", "0m", "", "", "", ""}}}, {"2025-12-01"}},
      {"a week reaching back into November", {{"2025-11-24", {"", "", "", "", "", "2.5", "1"}}},
       {"2025-11-01", "2025-12-01"}},
      {"the week of November's last days counts from its first hours",
       {{"2025-11-24", {"", "", "", "", "", "", ""}}, {"2025-12-01", {"", "1", "", "", "", "", ""}}},
       {"2025-12-01"}},
      {"the earliest day of all weeks; a key that is no date holds no days",
       {{"2025-12-01", {"3", "", "", "", "", "", ""}}, {"week1", {"8", "", "", "", "", "", ""}},
        {"2025-10-27", {"", "", "", "", "", "1h 30m", ""}}},
       {"2025-11-01", "2025-12-01"}},
      {"negative hours are no hours", {{"2025-09-01", {"-2", "", "", "", "", "", ""}}}, {"2025-12-01"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DataStore store;
    store.data.invoices.push_back(record("a", "2025-12-01", ""));
    for (const auto& [week, days] : c.weeks) store.data.weeks[week].push_back(RowData{"a", "Acme", "", "", days});
    EXPECT_EQ(invoice_months(store), c.want);
  }
}

}  // namespace
}  // namespace tv
