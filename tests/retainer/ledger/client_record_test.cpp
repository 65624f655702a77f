// Reading and writing a client: both sources, both layouts, and the reader's messages.
#include "retainer/ledger/client_record.h"

#include <gtest/gtest.h>

#include "test_support/ledger_test_support.h"

namespace tv {
namespace {

using ledger_testing::From;
using ledger_testing::read_from;

Client acme() {
  Client c;
  c.id = "c1";
  c.name = "Acme";
  c.project = "Design";
  c.projects = {"Design", "Build"};
  c.invoiceTo = "ap@acme.example";
  c.invoiceCc = "cc@acme.example";
  c.invoiceBcc = "bcc@acme.example";
  c.billingContact = "Acme GmbH";
  c.billingAddress = "Street 1\nBerlin";
  c.purchaseOrder = "PO-1";
  c.hourlyRate = 150;
  c.billingModel = "retainerFlat";
  c.retainerFee = 2500.5;
  c.retainerHours = 20;
  c.rolloverHours = 0.25;
  c.warningPercent = 80;
  c.active = true;
  return c;
}

constexpr const char* kAcmeCompact =
    R"({"id":"c1","name":"Acme","project":"Design","projects":["Design","Build"],"invoiceTo":"ap@acme.example",)"
    R"("invoiceCc":"cc@acme.example","invoiceBcc":"bcc@acme.example","billingContact":"Acme GmbH",)"
    R"("billingAddress":"Street 1\nBerlin","purchaseOrder":"PO-1","hourlyRate":150.0,"billingModel":"retainerFlat",)"
    R"("retainerFee":2500.5,"retainerHours":20.0,"rolloverHours":0.25,"warningPercent":80.0,"active":true})";

Client with(std::function<void(Client&)> edit) {
  Client c;
  edit(c);
  return c;
}

struct Case {
  std::string input;
  bool text_only = false;
  std::optional<Client> want;   // the client read; nothing when the read must fail
  std::string text_error = {};  // a fragment of the text reader's message
  std::string value_error = {}; // of the value reader's message; empty: the same as text_error
};

TEST(ClientRecord, ReadsByTheCommonRulesFromBothSources) {
  const std::string seventeen =
      R"(["c1","Acme","Design",["Design","Build"],"ap@acme.example","cc@acme.example","bcc@acme.example",)"
      R"("Acme GmbH","Street 1\nBerlin","PO-1",150,"retainerFlat",2500.5,20,0.25,80,true])";
  const std::string eighteen = seventeen.substr(0, seventeen.size() - 1) + ",1]";
  const Case cases[] = {
      {"{}", false, Client{}},
      {"null", true, std::nullopt, "expected struct Client at line 1 column "},
      {R"("x")", true, std::nullopt, "expected struct Client at line 1 column "},
      {"3", true, std::nullopt, "expected struct Client at line 1 column "},
      {"true", true, std::nullopt, "expected struct Client at line 1 column "},
      {"null", false, std::nullopt, "expected struct Client"},
      {R"({"name":"a","name":"b"})", true, std::nullopt, "duplicate field `name`"},
      {seventeen, false, acme()},
      {eighteen, false, std::nullopt, "trailing characters at line 1 column ", "fewer elements in array"},
      {R"(["c1","Acme"])", false, with([](Client& c) { c.id = "c1"; c.name = "Acme"; })},
      {R"({"hourlyRate":150})", false, with([](Client& c) { c.hourlyRate = 150; })},
      {R"({"hourlyRate":"150"})", false, std::nullopt, "expected f64"},
      {R"({"projects":null})", false, std::nullopt, "invalid type: null"},
      {R"({"projects":[3]})", false, std::nullopt, "expected a string"},
      {R"({"active":"true"})", false, std::nullopt, "expected a boolean"},
      {R"({"name":null})", false, std::nullopt, "invalid type: null, expected a string"},
      {R"({"HourlyRate":{"a":[1,{"b":null}]},"email":7,"active":true})", false, with([](Client& c) { c.active = true; })},
      {R"({"name":"  x  ","hourlyRate":1000000})", false, with([](Client& c) { c.name = "  x  "; c.hourlyRate = 1e6; })},
  };
  for (const Case& c : cases) {
    for (From from : {From::Text, From::Value}) {
      if (c.text_only && from == From::Value) continue;
      SCOPED_TRACE(std::string(ledger_testing::source_name(from)) + ": " + c.input);
      auto got = read_from<Client>(from, c.input);
      if (c.want) {
        ASSERT_TRUE(got.ok()) << got.error();
        EXPECT_EQ(*got, *c.want);
      } else {
        ASSERT_FALSE(got.ok());
        const std::string& fragment = from == From::Value && !c.value_error.empty() ? c.value_error : c.text_error;
        EXPECT_NE(got.error().find(fragment), std::string::npos) << got.error();
      }
    }
  }
}

TEST(ClientRecord, OneBadClientFailsTheWholeList) {
  for (From from : {From::Text, From::Value}) {
    auto got = read_from<std::vector<Client>>(from, R"([{"name":"a"},{"name":"b","active":"yes"}])");
    EXPECT_FALSE(got.ok()) << ledger_testing::source_name(from);
  }
}

TEST(ClientRecord, DefaultClientIsWrittenWithAllKeys) {
  EXPECT_EQ(json::to_pretty(Client{}), ledger_testing::golden("default-client.json"));
}

TEST(ClientRecord, CompactFormKeepsOrderNumbersAndTexts) {
  EXPECT_EQ(json::to_compact(acme()), kAcmeCompact);

  Client spaced;
  spaced.name = "  x  ";
  spaced.hourlyRate = 1e6;
  const std::string compact = json::to_compact(spaced);
  EXPECT_NE(compact.find(R"("name":"  x  ")"), std::string::npos) << compact;
  EXPECT_NE(compact.find(R"("hourlyRate":1000000.0)"), std::string::npos) << compact;
}

TEST(ClientRecord, BothLayoutsReadBackToTheSameClient) {
  Client c = acme();
  c.name = " Acme \"Ü\" \t";
  c.projects = {"  lead", "trail  "};
  c.hourlyRate = 0.1;
  for (const std::string& text : {json::to_compact(c), json::to_pretty(c)}) {
    auto back = json::parse_text<Client>(text);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, c);
  }
}

TEST(ClientRecord, UnknownKeysAreGoneAfterAWrite) {
  auto got = json::parse_text<Client>(R"({"HourlyRate":{"a":[1,{"b":null}]},"email":7})");
  ASSERT_TRUE(got.ok()) << got.error();
  const std::string written = json::to_compact(*got);
  EXPECT_EQ(written.find("HourlyRate"), std::string::npos);
  EXPECT_EQ(written.find("email"), std::string::npos);
}

}  // namespace
}  // namespace tv
