// Mending a ledger that reads two ways: which client keeps an id and which rows follow the one
// that gets a new id, which of two records of a month stays, and the file the others go to.
#include "retainer/ledger/ledger_repair.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/json/json.h"
#include "test_support/file_bytes.h"
#include "test_support/temp_folder.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

RowData row_of(std::string id, std::string name, std::string hours) {
  return RowData{std::move(id), std::move(name), "", "", {std::move(hours), "", "", "", "", "", ""}};
}

InvoiceRecord record_of(std::string id, std::string name, std::string month, std::string number = "") {
  return InvoiceRecord{.clientId = std::move(id), .clientName = std::move(name), .month = std::move(month),
                       .invoiceNumber = std::move(number)};
}

TEST(LedgerRepair, ALedgerThatReadsOneWayIsLeftAlone) {
  StoreData data;
  data.clients = {Client{.id = "c1", .name = "Acme"}, Client{.id = "c2", .name = "Acme"}};
  data.weeks = {{"2026-05-18", {row_of("c1", "Acme", "2"), row_of("c1", "Acme", "3")}}};
  data.invoices = {record_of("c1", "Acme", "2026-05-01"), record_of("c1", "Acme", "2026-06-01"),
                   record_of("c2", "Acme", "2026-05-01")};
  const StoreData before = data;
  EXPECT_FALSE(repair_read_two_ways(data));
  EXPECT_EQ(data, before);
}

// The second "c1" takes an id no one uses (the rows of a client deleted long ago hold "c1-2"),
// and what carries its name goes with it; what carries the first one's name, or any other,
// stays. Its record of May is then no second record of the first client's May.
TEST(LedgerRepair, TheSecondClientOfAnIdTakesItsRowsToAnIdOfItsOwn) {
  StoreData data;
  data.clients = {Client{.id = "c1", .name = "Acme"}, Client{.id = "c2", .name = "Beta"},
                  Client{.id = "c1", .name = "Acme Ltd"}};
  data.weeks = {
      {"2026-05-11", {row_of("c1", "Acme Ltd", "1"), row_of("c1-2", "Gone", "4")}},
      {"2026-05-18",
       {row_of("c1", "Acme", "2"), row_of("c1", "Acme Ltd", "3"), row_of("c1", "Renamed since", "5"),
        row_of("c2", "Acme Ltd", "6")}},
  };
  data.invoices = {record_of("c1", "Acme", "2026-05-01", "INV-001"), record_of("c1", "Acme Ltd", "2026-05-01", "INV-002")};

  const auto repair = repair_read_two_ways(data);
  ASSERT_TRUE(repair);
  EXPECT_EQ(repair->changes, R"(client "Acme Ltd" now has the id "c1-3" ("Acme" keeps "c1"), and 2 rows and 1 )"
                             R"(invoice record that name it moved with it)");
  EXPECT_TRUE(repair->taken_out.empty());
  EXPECT_EQ(data.clients, (std::vector<Client>{Client{.id = "c1", .name = "Acme"}, Client{.id = "c2", .name = "Beta"},
                                               Client{.id = "c1-3", .name = "Acme Ltd"}}));
  EXPECT_EQ(data.weeks, (std::map<std::string, WeekRows>{
                            {"2026-05-11", {row_of("c1-3", "Acme Ltd", "1"), row_of("c1-2", "Gone", "4")}},
                            {"2026-05-18",
                             {row_of("c1", "Acme", "2"), row_of("c1-3", "Acme Ltd", "3"),
                              row_of("c1", "Renamed since", "5"), row_of("c2", "Acme Ltd", "6")}},
                        }));
  EXPECT_EQ(data.invoices, (std::vector<InvoiceRecord>{record_of("c1", "Acme", "2026-05-01", "INV-001"),
                                                       record_of("c1-3", "Acme Ltd", "2026-05-01", "INV-002")}));
  EXPECT_FALSE(repair_read_two_ways(data)) << "read one way once mended";
}

// Three clients of one id, the third named as the first: rows of that name are the first one's.
TEST(LedgerRepair, RowsOfANameTwoClientsShareStayWithTheFirst) {
  StoreData data;
  data.clients = {Client{.id = "c1", .name = "Acme"}, Client{.id = "c1", .name = "Beta"},
                  Client{.id = "c1", .name = "Acme"}};
  data.weeks = {{"2026-05-18", {row_of("c1", "Acme", "2"), row_of("c1", "Beta", "3")}}};
  const auto repair = repair_read_two_ways(data);
  ASSERT_TRUE(repair);
  EXPECT_EQ(repair->changes, R"(client "Beta" now has the id "c1-2" ("Acme" keeps "c1"), and 1 row that names it )"
                             R"(moved with it; client "Acme" now has the id "c1-3" ("Acme" keeps "c1"))");
  EXPECT_EQ(data.clients[1].id, "c1-2");
  EXPECT_EQ(data.clients[2].id, "c1-3");
  EXPECT_EQ(data.weeks["2026-05-18"], (WeekRows{row_of("c1", "Acme", "2"), row_of("c1-2", "Beta", "3")}));
}

// Of the records of one client and month, the one that went furthest stays: sent, then paid,
// then locked, then numbered; of two alike, the earlier. The others are taken out in their order.
TEST(LedgerRepair, TheRecordThatWentFurthestStays) {
  const auto numbered = [](std::string number) { return record_of("c1", "Acme", "2026-05-01", std::move(number)); };
  const auto locked = [&](std::string number) {
    InvoiceRecord r = numbered(std::move(number));
    r.locked = true;
    return r;
  };
  const auto part_paid = [&](std::string number) {
    InvoiceRecord r = numbered(std::move(number));
    r.amountPaid = 50;
    return r;
  };
  const auto paid = [&](std::string number) {
    InvoiceRecord r = numbered(std::move(number));
    r.status = "paid";
    r.paidAt = "2026-06-02T10:00:00+00:00";
    return r;
  };
  const auto sent = [&](std::string number) {
    InvoiceRecord r = numbered(std::move(number));
    r.sentAt = "2026-06-01";
    return r;
  };
  struct Case {
    const char* what;
    std::vector<InvoiceRecord> records;
    std::size_t stays;
  };
  const Case cases[] = {
      {"none went anywhere", {numbered(""), numbered("")}, 0},
      {"numbered over unnumbered", {numbered(""), numbered("INV-002")}, 1},
      {"locked over numbered", {numbered("INV-001"), locked("INV-002")}, 1},
      {"a payment over locked", {locked("INV-001"), part_paid("INV-002")}, 1},
      {"paid over locked", {locked("INV-001"), paid("INV-002")}, 1},
      {"sent over paid", {paid("INV-001"), sent("INV-002")}, 1},
      {"two alike: the earlier", {sent("INV-001"), sent("INV-002")}, 0},
      {"a blank sent date is not sent", {[&] { InvoiceRecord r = numbered("INV-001"); r.sentAt = " "; return r; }(),
                                         locked("INV-002")}, 1},
      {"three", {numbered("INV-001"), sent("INV-002"), sent("INV-003")}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StoreData data;
    data.invoices = c.records;
    data.invoices.insert(data.invoices.begin() + 1, record_of("c1", "Acme", "2026-06-01", "INV-009"));
    const auto repair = repair_read_two_ways(data);
    ASSERT_TRUE(repair);
    std::vector<InvoiceRecord> taken_out = c.records;
    taken_out.erase(taken_out.begin() + static_cast<std::ptrdiff_t>(c.stays));
    EXPECT_EQ(repair->taken_out, taken_out);
    EXPECT_EQ(data.invoices,
              (std::vector<InvoiceRecord>{c.stays == 0 ? c.records[0] : record_of("c1", "Acme", "2026-06-01", "INV-009"),
                                          c.stays == 0 ? record_of("c1", "Acme", "2026-06-01", "INV-009")
                                                       : c.records[c.stays]}));
  }
}

TEST(LedgerRepair, TheChangeNamesTheRecordsByTheirNumbers) {
  StoreData data;
  data.invoices = {record_of("c1", "Acme", "2026-05-01", "INV-001"), record_of("c1", "Acme", "2026-05-01"),
                   record_of("c1", "Acme", "2026-05-01", "INV-007")};
  data.invoices[2].locked = true;
  const auto repair = repair_read_two_ways(data);
  ASSERT_TRUE(repair);
  EXPECT_EQ(repair->changes, R"(of the 3 invoice records of client "c1" for 2026-05-01, "INV-007" stays and )"
                             R"("INV-001", one without a number are taken out)");
}

// The records taken out go to a new file beside the data file, which reads back as those records
// and never replaces another.
TEST(LedgerRepair, TheRecordsTakenOutAreKeptInAFileOfTheirOwn) {
  testing::TempFolder dir;
  const std::string target = (dir.path() / "tallyvane_data.json").string();
  const TimePoint at = std::chrono::sys_days(std::chrono::year{2026} / 5 / 20) + std::chrono::hours(9);
  const std::vector<InvoiceRecord> records = {record_of("c1", "Acme", "2026-05-01", "INV-002"),
                                              record_of("c1", "Acme", "2026-06-01")};
  const fs::path first = dir.path() / "tallyvane_data.json.duplicate-invoices-20260520-090000.json";
  EXPECT_EQ(taken_out_records_path(target, at), first.string());
  for (const fs::path& want : {first, dir.path() / "tallyvane_data.json.duplicate-invoices-20260520-090000-2.json"}) {
    auto kept = keep_taken_out_records(target, records, at);
    ASSERT_TRUE(kept.ok()) << kept.error();
    EXPECT_EQ(*kept, want.string());
    auto back = json::parse_text<std::vector<InvoiceRecord>>(testing::read_bytes(want));
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, records);
  }
  EXPECT_FALSE(fs::exists(target));
}

}  // namespace
}  // namespace tv
