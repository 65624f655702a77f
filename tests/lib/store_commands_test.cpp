// The store commands through the dispatcher: argument reading order, texts passed untrimmed,
// answers in record key order, and the store's lock under concurrent calls.
#include <gtest/gtest.h>

#include <regex>

#include "command_fixture.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using testing::read_whole;
using testing::write_whole;

class StoreCommands : public testing::CommandTest {};

TEST_F(StoreCommands, ClientsRoundTripWithANewId) {
  EXPECT_EQ(call("get_clients", R"({"store":"ignored"})"), value("[]"));
  const auto saved = call("save_client", R"({"client":{"name":" Acme ","billingModel":"retainer_flat","retainerFee":500,"warningPercent":0,"active":true}})");
  ASSERT_TRUE(saved.ok) << saved.text;
  const auto client = ordered_json::parse(saved.text);
  const std::string id = client["id"];
  EXPECT_TRUE(std::regex_match(id, std::regex("client-[0-9]+"))) << id;
  EXPECT_EQ(client["billingModel"], "retainerFlat");
  EXPECT_EQ(client["warningPercent"], 80.0);
  // Every key of the record, in the record's order.
  std::vector<std::string> keys;
  for (const auto& [k, v] : client.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "project", "projects", "invoiceTo", "invoiceCc", "invoiceBcc",
                                            "billingContact", "billingAddress", "purchaseOrder", "hourlyRate",
                                            "billingModel", "retainerFee", "retainerHours", "rolloverHours",
                                            "warningPercent", "active"}));
  EXPECT_EQ(call("get_clients"), value("[" + saved.text + "]"));
}

TEST_F(StoreCommands, ClientArgumentErrorsNameTheArgument) {
  struct Case {
    std::string name, args, error;
  };
  const Case cases[] = {
      {"save_client", R"({})",
       "invalid args `client` for command `save_client`: command save_client missing required key client"},
      {"save_client", R"({"client":null})", "invalid args `client` for command `save_client`: invalid type: null, expected struct Client"},
      {"save_client", R"({"client":{"name":5}})",
       "invalid args `client` for command `save_client`: invalid type: integer `5`, expected a string"},
      {"save_client", R"({"client":{"billingModel":"retainerFlat","retainerFee":0}})",
       "Monthly retainer fee is required for retainer billing models"},
      {"delete_client", R"({"clientId":7})",
       "invalid args `clientId` for command `delete_client`: invalid type: integer `7`, expected a string"},
  };
  for (const auto& c : cases) EXPECT_EQ(call(c.name, c.args), error(c.error)) << c.name << " " << c.args;
  EXPECT_FALSE(fs::exists(data_path()));
}

TEST_F(StoreCommands, TwoChangesSentTogetherAreBothKept) {
  auto& ctx = context();
  std::vector<std::future<CommandAnswer>> answers;
  for (int i = 0; i < 8; ++i) {
    auto promise = std::make_shared<std::promise<CommandAnswer>>();
    answers.push_back(promise->get_future());
    dispatch_command(ctx, CommandMessage{"save_client",
                                         ordered_json::parse(R"({"client":{"id":"c)" + std::to_string(i) +
                                                             R"(","name":"N","active":true}})"),
                                         false, Responder([promise](CommandAnswer a) { promise->set_value(a); })});
  }
  for (auto& a : answers) EXPECT_TRUE(a.get().ok);
  const auto file = ordered_json::parse(read_whole(data_path()));
  EXPECT_EQ(file["clients"].size(), 8u);
}

}  // namespace
}  // namespace tv
