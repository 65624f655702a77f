// Reading and writing an invoice record: optional texts, the export counter's range, and
// numbers and texts that must survive both layouts exactly.
#include "retainer/ledger/invoice_record.h"

#include <bit>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "test_support/ledger_test_support.h"

namespace tv {
namespace {

InvoiceRecord with(std::function<void(InvoiceRecord&)> edit) {
  InvoiceRecord r;
  edit(r);
  return r;
}

struct Case {
  std::string input;
  std::optional<InvoiceRecord> want;  // nothing when the read must fail
  std::string error = {};
};

TEST(InvoiceRecordJson, ReadsByTheCommonRules) {
  const std::string nineteen =
      R"(["c1","Acme","2024-03-01",3,150,"hourly",0,0,0,450,0,"unpaid",false,null,null,"t","INV-1",2,"e"])";
  const std::string twenty = nineteen.substr(0, nineteen.size() - 1) + ",1]";
  const InvoiceRecord full = with([](InvoiceRecord& r) {
    r.clientId = "c1";
    r.clientName = "Acme";
    r.month = "2024-03-01";
    r.usedHours = 3;
    r.hourlyRate = 150;
    r.billingModel = "hourly";
    r.amountDue = 450;
    r.status = "unpaid";
    r.updatedAt = "t";
    r.invoiceNumber = "INV-1";
    r.exportCount = 2;
    r.lastExportedAt = "e";
  });
  const Case cases[] = {
      {"{}", InvoiceRecord{}},
      {R"("x")", std::nullopt, "invalid type: string \"x\", expected struct InvoiceRecord at line 1 column "},
      {R"({"sentAt":null})", InvoiceRecord{}},
      {R"({"sentAt":"2024-03-29","paidAt":null})", with([](InvoiceRecord& r) { r.sentAt = "2024-03-29"; })},
      {R"({"sentAt":3})", std::nullopt, "expected a string"},
      {R"({"clientName":null})", std::nullopt, "invalid type: null, expected a string"},
      {R"({"exportCount":-1})", std::nullopt, "expected u32"},
      {R"({"exportCount":1.5})", std::nullopt, "expected u32"},
      {R"({"exportCount":4294967296})", std::nullopt, "expected u32"},
      {R"({"exportCount":1e3})", std::nullopt, "expected u32"},
      {R"({"exportCount":4294967295})", with([](InvoiceRecord& r) { r.exportCount = 4294967295u; })},
      {R"({"usedHours":3})", with([](InvoiceRecord& r) { r.usedHours = 3; })},
      {R"({"amountDue":null})", std::nullopt, "invalid type: null"},
      {R"({"locked":1})", std::nullopt, "expected a boolean"},
      {R"({"status":"unpaid","status":"paid"})", std::nullopt, "duplicate field `status`"},
      {R"({"ClientId":"c9","extra":{"a":[[1],{"b":[]}]},"clientId":"c1"})", with([](InvoiceRecord& r) { r.clientId = "c1"; })},
      {nineteen, full},
      {R"(["c1","Acme","2024-03-01"])", with([](InvoiceRecord& r) { r.clientId = "c1"; r.clientName = "Acme"; r.month = "2024-03-01"; })},
      {twenty, std::nullopt, "trailing characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto got = json::parse_text<InvoiceRecord>(c.input);
    if (c.want) {
      ASSERT_TRUE(got.ok()) << got.error();
      EXPECT_EQ(*got, *c.want);
    } else {
      ASSERT_FALSE(got.ok());
      EXPECT_NE(got.error().find(c.error), std::string::npos) << got.error();
    }
  }
}

TEST(InvoiceRecordJson, DefaultRecordIsWrittenWithAllKeysAndNulls) {
  EXPECT_EQ(json::to_pretty(InvoiceRecord{}), ledger_testing::golden("default-invoice.json"));
  const std::string compact = json::to_compact(with([](InvoiceRecord& r) { r.usedHours = 3; r.exportCount = 7; }));
  EXPECT_NE(compact.find(R"("usedHours":3.0,)"), std::string::npos) << compact;
  EXPECT_NE(compact.find(R"("exportCount":7,)"), std::string::npos) << compact;
  EXPECT_NE(compact.find(R"("sentAt":null,"paidAt":null,)"), std::string::npos) << compact;
}

bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

TEST(InvoiceRecordJson, AwkwardNumbersAndTextsSurviveBothLayouts) {
  const InvoiceRecord r = with([](InvoiceRecord& r) {
    r.clientId = "c\"1\\";
    r.clientName = "Acme\u0001\tGmbH €\u2028";
    r.month = "2024-03-01";
    r.usedHours = 0.1;
    r.hourlyRate = 1e-7;
    r.retainerFee = 1e21;
    r.includedHours = -0.0;
    r.overageHours = 5e-324;
    r.amountDue = std::numeric_limits<double>::max();
    r.amountPaid = 123456789.123;
    r.sentAt = "";
    r.exportCount = 4294967295u;
  });
  for (const std::string& text : {json::to_compact(r), json::to_pretty(r)}) {
    SCOPED_TRACE(text);
    auto back = json::parse_text<InvoiceRecord>(text);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, r);
    EXPECT_TRUE(same_bits(back->includedHours, -0.0));
    EXPECT_TRUE(same_bits(back->overageHours, 5e-324));
    EXPECT_TRUE(back->sentAt.has_value());
  }
}

}  // namespace
}  // namespace tv
