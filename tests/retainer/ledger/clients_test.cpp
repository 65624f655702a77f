// The client save's cleaning rules and ids, and the refusal to delete a client that rows name.
#include "retainer/ledger/clients.h"

#include <filesystem>
#include <limits>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "test_support/ledger_test_support.h"
#include "retainer/ledger/data_store.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// 2024-03-11 10:15:00 UTC, 1710152100000 ms after 1970.
const TimePoint kNow = std::chrono::sys_days(std::chrono::year{2024} / 3 / 11) + 10h + 15min;

TEST(BillingModel, NormalisesToTheThreeModels) {
  const std::pair<const char*, const char*> cases[] = {
      {"retainerFlat", "retainerFlat"},
      {" retainer_flat ", "retainerFlat"},
      {"retainerPlusOverage", "retainerPlusOverage"},
      {"\u00A0retainer_plus_overage\n", "retainerPlusOverage"},
      {"hourly", "hourly"},
      {"", "hourly"},
      {"Retainer_Flat", "hourly"},
      {"RETAINERFLAT", "hourly"},
      {"retainer flat", "hourly"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(normalize_billing_model(in), want) << in;
}

// A store in a private data folder, with its file already saved once.
class ClientsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = DataStore::load(clock_);
    ASSERT_TRUE(store_.save().ok());
  }
  std::string file_bytes() const { return ledger_testing::read_bytes(home_.data_file()); }

  ledger_testing::DataHome home_;
  FixedClock clock_{kNow};
  DataStore store_;
};

Client hourly(std::string id, std::string name) {
  Client c;
  c.id = std::move(id);
  c.name = std::move(name);
  c.billingModel = "hourly";
  c.warningPercent = 80;
  return c;
}

struct CleanCase {
  std::string what;
  std::function<void(Client&)> input;  // applied to a blank hourly client
  std::function<void(Client&)> want;   // applied to the same blank client, as stored
};

TEST_F(ClientsTest, SaveCleansEveryField) {
  const CleanCase cases[] = {
      {"trimmed texts, inner line breaks kept",
       [](Client& c) {
         c.name = "  Acme \t";
         c.project = "\u3000Site ";
         c.invoiceTo = " a@x ";
         c.invoiceCc = " b@x";
         c.invoiceBcc = "c@x\n";
         c.billingContact = " Acme GmbH ";
         c.billingAddress = "\n Street 1\nBerlin \n";
         c.purchaseOrder = " PO ";
       },
       [](Client& c) {
         c.name = "Acme";
         c.project = "Site";
         c.invoiceTo = "a@x";
         c.invoiceCc = "b@x";
         c.invoiceBcc = "c@x";
         c.billingContact = "Acme GmbH";
         c.billingAddress = "Street 1\nBerlin";
         c.purchaseOrder = "PO";
       }},
      {"projects deduplicated, first project becomes the default",
       [](Client& c) { c.projects = {" Design ", "design", "", "Build", "DESIGN "}; },
       [](Client& c) {
         c.projects = {"Design", "Build"};
         c.project = "Design";
       }},
      {"full Unicode case folding", [](Client& c) { c.projects = {"ÉTÉ", "été", "Straße", "STRASSE"}; },
       [](Client& c) {
         c.projects = {"ÉTÉ", "Straße", "STRASSE"};
         c.project = "ÉTÉ";
       }},
      {"a project outside the list stays and is not added",
       [](Client& c) {
         c.project = "Other";
         c.projects = {"A"};
       },
       [](Client& c) {
         c.project = "Other";
         c.projects = {"A"};
       }},
      {"blank project without projects", [](Client& c) { c.project = "   "; }, [](Client&) {}},
      {"model spelled with an underscore",
       [](Client& c) {
         c.billingModel = " retainer_flat ";
         c.retainerFee = 100;
       },
       [](Client& c) {
         c.billingModel = "retainerFlat";
         c.retainerFee = 100;
       }},
      {"unknown spelling is hourly and needs no fee", [](Client& c) { c.billingModel = "Retainer_Flat"; }, [](Client&) {}},
      {"smallest fee above zero",
       [](Client& c) {
         c.billingModel = "retainerPlusOverage";
         c.retainerFee = 0.01;
       },
       [](Client& c) {
         c.billingModel = "retainerPlusOverage";
         c.retainerFee = 0.01;
       }},
      {"warning percent 0", [](Client& c) { c.warningPercent = 0; }, [](Client&) {}},
      {"warning percent -3", [](Client& c) { c.warningPercent = -3; }, [](Client&) {}},
      {"warning percent 0.5", [](Client& c) { c.warningPercent = 0.5; }, [](Client& c) { c.warningPercent = 0.5; }},
      {"warning percent 150", [](Client& c) { c.warningPercent = 150; }, [](Client& c) { c.warningPercent = 150; }},
      {"negative amounts and hours",
       [](Client& c) {
         c.hourlyRate = -10;
         c.retainerFee = -1;
         c.retainerHours = -0.5;
         c.rolloverHours = -2;
       },
       [](Client&) {}},
      {"active kept", [](Client& c) { c.active = true; }, [](Client& c) { c.active = true; }},
  };
  for (const CleanCase& c : cases) {
    SCOPED_TRACE(c.what);
    Client input = hourly("c1", "");
    input.billingModel = "";
    input.warningPercent = 80;
    c.input(input);
    Client want = hourly("c1", "");
    c.want(want);

    auto saved = save_client(store_, input, clock_);
    ASSERT_TRUE(saved.ok()) << saved.error();
    EXPECT_EQ(*saved, want);
    ASSERT_EQ(clients(store_).size(), 1u);
    EXPECT_EQ(clients(store_)[0], want);
  }
}

TEST_F(ClientsTest, NegativeZeroIsStoredAsZero) {
  Client c = hourly("c1", "Acme");
  c.hourlyRate = -0.0;
  ASSERT_TRUE(save_client(store_, c, clock_).ok());
  EXPECT_FALSE(std::signbit(clients(store_)[0].hourlyRate));
  EXPECT_NE(file_bytes().find("\"hourlyRate\": 0.0,"), std::string::npos);
}

TEST_F(ClientsTest, RetainerWithoutFeeIsRefusedAndChangesNothing) {
  ASSERT_TRUE(save_client(store_, hourly("c1", "Acme"), clock_).ok());
  const auto clients_before = clients(store_);
  const std::string file_before = file_bytes();
  for (double fee : {0.0, 1e-17, 2.220446049250313e-16, -5.0}) {
    for (const char* model : {"retainerFlat", "retainer_plus_overage"}) {
      SCOPED_TRACE(std::string(model) + " " + std::to_string(fee));
      Client c = hourly("c1", "Renamed");
      c.billingModel = model;
      c.retainerFee = fee;
      auto refused = save_client(store_, c, clock_);
      ASSERT_FALSE(refused.ok());
      EXPECT_EQ(refused.error(), "Monthly retainer fee is required for retainer billing models");
      EXPECT_EQ(clients(store_), clients_before);
      EXPECT_EQ(file_bytes(), file_before);
    }
  }
}

TEST_F(ClientsTest, NumberThatIsNotFiniteIsRefused) {
  Client c = hourly("c1", "Acme");
  c.retainerHours = std::numeric_limits<double>::infinity();
  auto refused = save_client(store_, c, clock_);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "retainerHours must be a finite number");
  EXPECT_TRUE(clients(store_).empty());
}

// A month of 31 days of 24 hours at the rate, and the fee, with a tax of 100 %, must stay below
// 10^30: past it no invoice of the client could ever be made.
TEST_F(ClientsTest, ARateOrFeeThatCouldBillPastTheBoundIsRefused) {
  ASSERT_TRUE(save_client(store_, hourly("c1", "Acme"), clock_).ok());
  const auto clients_before = clients(store_);
  const std::string file_before = file_bytes();
  const std::string rate = "Hourly rate is too large: a month of 24-hour days at that rate, with tax, would bill "
                           "more than an invoice can hold (10^30)";
  const std::string fee = "Monthly retainer fee is too large: with a month of 24-hour days at the hourly rate and "
                          "tax, it would bill more than an invoice can hold (10^30)";
  struct Case {
    const char* model;
    double rate;
    double fee;
    std::string refused;  // empty: stored
  };
  const Case cases[] = {
      {"hourly", 9e29, 0, rate},
      {"hourly", 1e27, 0, rate},           // 744 hours: 7.44e29, with tax 1.488e30
      {"hourly", 6.7e26, 0, ""},           // 9.97e29 with tax
      {"retainerFlat", 1e27, 100, rate},   // the model can change; the rate stays
      {"retainerFlat", 0, 5e29, fee},
      {"retainerFlat", 0, 4.9e29, ""},
      {"retainerPlusOverage", 1e26, 4.9e29, fee},  // together past it
      {"retainerPlusOverage", 1e26, 4e29, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} {} {}", c.model, c.rate, c.fee));
    Client client = hourly("c1", "Renamed");
    client.billingModel = c.model;
    client.hourlyRate = c.rate;
    client.retainerFee = c.fee;
    auto saved = save_client(store_, client, clock_);
    if (c.refused.empty()) {
      EXPECT_TRUE(saved.ok()) << saved.error();
      store_.data.clients = clients_before;
      ASSERT_TRUE(store_.save().ok());
      continue;
    }
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), c.refused);
    EXPECT_EQ(clients(store_), clients_before);
    EXPECT_EQ(file_bytes(), file_before);
  }
}

TEST_F(ClientsTest, BlankIdsGetNewIdsThatNeverReplaceAClient) {
  auto first = save_client(store_, hourly("", "A"), clock_);
  auto second = save_client(store_, hourly("   ", "B"), clock_);  // same millisecond
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(first->id, "client-1710152100000");
  EXPECT_EQ(second->id, "client-1710152100001");

  // The clock set back onto an id in use.
  clock_.set(kNow - 1ms);
  ASSERT_TRUE(save_client(store_, hourly("client-1710152100002", "C"), clock_).ok());
  auto fourth = save_client(store_, hourly("", "D"), clock_);
  ASSERT_TRUE(fourth.ok());
  EXPECT_EQ(fourth->id, "client-1710152099999");
  clock_.set(kNow + 1ms);
  auto fifth = save_client(store_, hourly("", "E"), clock_);
  ASSERT_TRUE(fifth.ok());
  EXPECT_EQ(fifth->id, "client-1710152100003");

  clock_.set(std::chrono::sys_days(std::chrono::year{1969} / 7 / 20));
  auto before_1970 = save_client(store_, hourly("", "F"), clock_);
  ASSERT_TRUE(before_1970.ok());
  EXPECT_EQ(before_1970->id, "client-0");

  std::vector<std::string> names;
  for (const Client& c : clients(store_)) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));
  EXPECT_EQ(clients(DataStore::load(clock_)), clients(store_));
}

TEST_F(ClientsTest, IdsAreComparedByteForByte) {
  store_.data.clients = {hourly("c1", "plain"), hourly(" c1 ", "spaced"), hourly("C1", "upper")};
  ASSERT_TRUE(save_client(store_, hourly(" c1 ", "replaced"), clock_).ok());
  std::vector<std::string> ids, names;
  for (const Client& c : clients(store_)) {
    ids.push_back(c.id);
    names.push_back(c.name);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"c1", " c1 ", "C1"}));
  EXPECT_EQ(names, (std::vector<std::string>{"plain", "replaced", "upper"}));
}

TEST_F(ClientsTest, RepeatedIdFromElsewhereSaveReplacesTheFirstDeleteRemovesAll) {
  store_.data.clients = {hourly("c1", "first"), hourly("c2", "other"), hourly("c1", "second")};
  ASSERT_TRUE(save_client(store_, hourly("c1", "new"), clock_).ok());
  ASSERT_EQ(clients(store_).size(), 3u);
  EXPECT_EQ(clients(store_)[0].name, "new");
  EXPECT_EQ(clients(store_)[2].name, "second");

  ASSERT_TRUE(delete_client(store_, "c1").ok());
  ASSERT_EQ(clients(store_).size(), 1u);
  EXPECT_EQ(clients(store_)[0].id, "c2");
  EXPECT_EQ(clients(DataStore::load(clock_)), clients(store_));
}

TEST_F(ClientsTest, FailedSaveReturnsTheOsTextAndLeavesTheClientsAsTheyWere) {
  ASSERT_TRUE(save_client(store_, hourly("c1", "Acme"), clock_).ok());
  home_.block_saves();
  for (const Client& c : {hourly("c1", "Renamed"), hourly("c2", "Beta"), hourly("", "New")}) {
    auto failed = save_client(store_, c, clock_);
    ASSERT_FALSE(failed.ok());
    EXPECT_NE(failed.error().find("(os error "), std::string::npos) << failed.error();
    EXPECT_EQ(clients(store_), std::vector<Client>{hourly("c1", "Acme")});
  }
  auto deleted = delete_client(store_, "c1");
  ASSERT_FALSE(deleted.ok());
  EXPECT_EQ(clients(store_), std::vector<Client>{hourly("c1", "Acme")});

  home_.unblock_saves();
  ASSERT_TRUE(store_.save().ok());
  EXPECT_EQ(clients(DataStore::load(clock_)), std::vector<Client>{hourly("c1", "Acme")});
}

RowData row(std::string id, std::string name, std::array<std::string, 7> days = {}) {
  return RowData{std::move(id), std::move(name), "", "", std::move(days)};
}

struct DeleteCase {
  std::string what;
  std::string id;
  std::map<std::string, WeekRows> weeks;
  std::string error;  // empty: the delete goes through
};

TEST_F(ClientsTest, DeleteRefusesWhileRowsNameTheClient) {
  const std::string tail = ". Deactivate instead.";
  const DeleteCase cases[] = {
      {"hours across two weeks", "c1",
       {{"2024-03-04", {row("c1", "Acme", {"1.5", "1h 30m"})}}, {"2024-03-11", {row("c1", "Acme")}}},
       "Cannot delete Acme: it has 2 archived row(s) across 2 week(s) and 3.0 recorded hours" + tail},
      {"half rounds to even, down", "c1", {{"w", {row("c1", "", {"1", "0.25"})}}},
       "Cannot delete Acme: it has 1 archived row(s) across 1 week(s) and 1.2 recorded hours" + tail},
      {"half rounds to even, up", "c1", {{"w", {row("c1", "", {"1.75"})}}},
       "Cannot delete Acme: it has 1 archived row(s) across 1 week(s) and 1.8 recorded hours" + tail},
      {"no hours", "c1", {{"w", {row("c1", "")}}}, "Cannot delete Acme: it has 1 archived row(s) across 1 week(s)" + tail},
      {"negative hours", "c1", {{"w", {row("c1", "", {"-2"})}}},
       "Cannot delete Acme: it has 1 archived row(s) across 1 week(s)" + tail},
      {"two rows in one week, another client's row beside them", "c1",
       {{"w", {row("c1", "", {"1"}), row("c2", "Beta", {"5"}), row("c1", "", {"2"})}}},
       "Cannot delete Acme: it has 2 archived row(s) across 1 week(s) and 3.0 recorded hours" + tail},
      {"unknown id is named by itself", "ghost", {{"w", {row("ghost", "")}}},
       "Cannot delete ghost: it has 1 archived row(s) across 1 week(s)" + tail},
      {"rows naming the client only by name", "c1", {{"w", {row("", "Acme", {"3"}), row(" c1", "", {"1"})}}}, ""},
      {"the empty id counts the name-only rows", "", {{"w", {row("", "Acme", {"3"})}}},
       "Cannot delete : it has 1 archived row(s) across 1 week(s) and 3.0 recorded hours" + tail},
  };
  for (const DeleteCase& c : cases) {
    SCOPED_TRACE(c.what);
    store_.data.clients = {hourly("c1", "Acme"), hourly("c2", "Beta")};
    store_.data.weeks = c.weeks;
    ASSERT_TRUE(store_.save().ok());
    const std::string before = file_bytes();
    auto result = delete_client(store_, c.id);
    if (c.error.empty()) {
      ASSERT_TRUE(result.ok()) << result.error();
      EXPECT_EQ(clients(store_).size(), 1u);
      EXPECT_EQ(clients(DataStore::load(clock_)), clients(store_));
    } else {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error(), c.error);
      EXPECT_EQ(clients(store_).size(), 2u);
      EXPECT_EQ(file_bytes(), before);
    }
  }
}

TEST_F(ClientsTest, DeletingAnUnknownIdStillSaves) {
  store_.data.clients = {hourly("c1", "Acme")};
  ASSERT_TRUE(delete_client(store_, "nobody").ok());
  EXPECT_EQ(clients(store_).size(), 1u);
  EXPECT_EQ(clients(DataStore::load(clock_)).size(), 1u);
}

}  // namespace
}  // namespace tv
