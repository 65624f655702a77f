// Edits of the ledger: a saved edit keeps its change, a failed or given-up one leaves every part
// exactly as it was, invoice records included, each back in its place in the list.
#include "retainer/ledger/store_edit.h"

#include <filesystem>
#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "test_support/ledger_test_support.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
namespace lt = ledger_testing;

InvoiceRecord record(std::string client_id, std::string month, std::string number) {
  InvoiceRecord r;
  r.clientId = std::move(client_id);
  r.month = std::move(month);
  r.invoiceNumber = std::move(number);
  return r;
}

RowData row(std::string id, std::string cell) {
  return RowData{std::move(id), "Name", "Site", "", {std::move(cell), "", "", "", "", "", ""}};
}

// Records of two months interleaved, so that putting one month's records back must find their
// places between the other month's.
StoreData sample() {
  StoreData data;
  data.clients = {Client{.id = "c1", .name = "Acme"}, Client{.id = "c2", .name = "Beta"}};
  data.weeks = {{"2024-03-04", {row("c1", "1")}}, {"2024-03-11", {row("c1", "2"), row("c2", "3")}}};
  data.invoices = {record("c1", "2024-02-01", "INV-001"), record("c1", "2024-03-01", "INV-002"),
                   record("c2", "2024-02-01", "INV-003"), record("c2", "2024-03-01", "INV-004"),
                   record("c3", "2024-02-01", "INV-005")};
  return data;
}

bool in_february(const InvoiceRecord& r) { return r.month == "2024-02-01"; }

struct EditCase {
  const char* what;
  std::function<void(StoreEdit&, DataStore&)> change;
};

const EditCase kEdits[] = {
    {"a client added and one renamed",
     [](StoreEdit& edit, DataStore&) {
       auto& list = edit.clients();
       list.push_back(Client{.id = "c3", .name = "Gamma"});
       list[0].name = "Renamed";
     }},
    {"a client removed", [](StoreEdit& edit, DataStore&) { std::erase_if(edit.clients(), [](const Client& c) { return c.id == "c1"; }); }},
    {"a week replaced", [](StoreEdit& edit, DataStore&) { edit.put_week("2024-03-11", {row("c2", "9")}); }},
    {"a week added", [](StoreEdit& edit, DataStore&) { edit.put_week("2024-03-18", {}); }},
    {"all weeks replaced", [](StoreEdit& edit, DataStore&) { edit.put_weeks({{"2024-03-10", {row("c1", "4")}}}); }},
    {"the whole ledger replaced", [](StoreEdit& edit, DataStore&) { edit.put_data(StoreData{}); }},
    {"a month's records changed, removed and added",
     [](StoreEdit& edit, DataStore&) {
       auto& list = edit.invoices(in_february);
       list[0].amountDue = 500;
       std::erase_if(list, [](const InvoiceRecord& r) { return r.clientId == "c2" && in_february(r); });
       list.push_back(record("c4", "2024-02-01", "INV-006"));
       std::erase_if(list, [](const InvoiceRecord& r) { return r.clientId == "c3"; });
     }},
    {"changes of every kind, one after another, a week twice",
     [](StoreEdit& edit, DataStore& store) {
       edit.put_week("2024-03-04", {row("c1", "5")});
       edit.clients().clear();
       edit.put_week("2024-03-04", {});
       edit.put_weeks({});
       edit.put_week("2024-03-25", {row("c2", "1")});
       std::erase_if(edit.invoices(in_february), in_february);
       edit.put_data(StoreData{.clients = {Client{.id = "x"}}});
       store.data.weeks["2030-01-07"] = {};  // part of the new ledger: goes with it
     }},
};

class StoreEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(home_.folder());
    store_.path = home_.data_file().string();
    store_.data = sample();
  }
  void break_save() { home_.block_saves(); }
  void mend_save() { home_.unblock_saves(); }

  lt::DataHome home_;
  DataStore store_;
};

TEST_F(StoreEditTest, AFailedSavePutsEveryPartBackAndTheNextSaveWritesNoneOfIt) {
  for (const EditCase& c : kEdits) {
    SCOPED_TRACE(c.what);
    store_.data = sample();
    break_save();
    Status saved;
    {
      StoreEdit edit(store_);
      c.change(edit, store_);
      EXPECT_NE(store_.data, sample());
      saved = edit.save();
    }
    ASSERT_FALSE(saved.ok());
    EXPECT_NE(saved.error().find("(os error "), std::string::npos) << saved.error();
    EXPECT_EQ(store_.data, sample());

    mend_save();
    ASSERT_TRUE(store_.save().ok());
    EXPECT_EQ(DataStore::load_file(store_.path, FixedClock(TimePoint{})).data, sample());
  }
}

TEST_F(StoreEditTest, AnEditGivenUpOrThrownOutOfChangesNothing) {
  for (const EditCase& c : kEdits) {
    SCOPED_TRACE(c.what);
    store_.data = sample();
    {
      StoreEdit edit(store_);
      c.change(edit, store_);
    }
    EXPECT_EQ(store_.data, sample());
    EXPECT_THROW(
        {
          StoreEdit edit(store_);
          c.change(edit, store_);
          throw std::runtime_error("out of memory half-way");
        },
        std::runtime_error);
    EXPECT_EQ(store_.data, sample());
  }
  EXPECT_FALSE(fs::exists(home_.data_file()));
}

TEST_F(StoreEditTest, ASavedEditKeepsItsChangeInMemoryAndInTheFile) {
  for (const EditCase& c : kEdits) {
    SCOPED_TRACE(c.what);
    store_.data = sample();
    StoreData changed;
    {
      StoreEdit edit(store_);
      c.change(edit, store_);
      changed = store_.data;
      ASSERT_TRUE(edit.save().ok());
    }
    EXPECT_EQ(store_.data, changed);
    EXPECT_EQ(DataStore::load_file(store_.path, FixedClock(TimePoint{})).data, changed);
  }
}

TEST_F(StoreEditTest, KeptInvoiceRecordsAreTheTouchedOnesAsTheyWere) {
  StoreEdit edit(store_);
  std::erase_if(edit.invoices(in_february), in_february);
  std::vector<std::string> numbers;
  for (const InvoiceRecord& r : edit.kept_invoices()) numbers.push_back(r.invoiceNumber);
  EXPECT_EQ(numbers, (std::vector<std::string>{"INV-001", "INV-003", "INV-005"}));
}

}  // namespace
}  // namespace tv
