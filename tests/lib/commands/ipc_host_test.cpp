// The test host: one scripted session against temporary folders, request by request.
#include <gtest/gtest.h>
#include <signal.h>

#include <regex>

#include <nlohmann/json.hpp>

#include "command_fixture.h"
#include "host_process.h"

namespace tv {
namespace {

using nlohmann::ordered_json;

class IpcHost : public testing::CommandTest {};

TEST_F(IpcHost, RunsAScriptedSessionAgainstTheRealCore) {
  ::signal(SIGPIPE, SIG_IGN);
  testing::HostProcess host(TALLYVANE_IPC_HOST);

  EXPECT_EQ(host.ask(R"({"id":1,"cmd":"plugin:app|version"})").dump(), R"({"id":1,"ok":true,"value":"0.1.0"})");
  EXPECT_EQ(host.ask(R"({"id":"two","cmd":"get_clients","args":{}})").dump(), R"({"id":"two","ok":true,"value":[]})");
  EXPECT_EQ(host.ask(R"({"id":3,"cmd":"Get_clients"})").dump(),
            R"({"id":3,"ok":false,"error":"Command Get_clients not found"})");

  const auto saved = host.ask(
      R"({"id":4,"cmd":"save_client","args":{"client":{"name":" Acme ","hourlyRate":120,"billingModel":"hourly","active":true}}})");
  ASSERT_TRUE(saved["ok"].get<bool>()) << saved.dump();
  const std::string id = saved["value"]["id"].get<std::string>();
  EXPECT_TRUE(std::regex_match(id, std::regex("client-[0-9]+"))) << id;
  EXPECT_EQ(saved["value"]["name"], "Acme");

  EXPECT_EQ(host.ask(R"({"id":5,"cmd":"get_clients"})")["value"][0]["id"], id);
  EXPECT_EQ(host.ask(R"({"id":6,"cmd":"delete_client","args":{}})").dump(),
            R"({"id":6,"ok":false,"error":"invalid args `clientId` for command `delete_client`: command delete_client missing required key clientId"})");
  // Null arguments are no arguments, as in the window.
  EXPECT_EQ(host.ask(R"({"id":61,"cmd":"delete_client","args":null})").dump(),
            R"({"id":61,"ok":false,"error":"invalid args `clientId` for command `delete_client`: command delete_client missing required key clientId"})");
  EXPECT_EQ(host.ask(R"({"id":62,"cmd":"plugin:dialog|open"})").dump(),
            R"({"id":62,"ok":false,"error":"Command plugin:dialog|open not found"})");
  EXPECT_EQ(host.ask(R"({"id":63})").dump(),
            R"({"id":63,"ok":false,"error":"request must be a JSON object with a text \"cmd\""})");

  const auto changelog = host.ask(R"({"id":7,"cmd":"get_changelog"})");
  EXPECT_EQ(changelog["value"][0]["version"], "0.1.0");

  host.close_input();
  EXPECT_EQ(host.wait(), 0);

  const auto file = ordered_json::parse(testing::read_bytes(data_path()));
  ASSERT_EQ(file["clients"].size(), 1u);
  EXPECT_EQ(file["clients"][0]["id"], id);
  EXPECT_EQ(file["clients"][0]["name"], "Acme");
}

TEST_F(IpcHost, RefusesADeepLineAndGoesOnAnswering) {
  ::signal(SIGPIPE, SIG_IGN);
  testing::HostProcess host(TALLYVANE_IPC_HOST);

  // 200 KB of brackets in one line: refused before it is parsed; its id cannot be known.
  const std::string deep =
      R"({"id":9,"cmd":"get_clients","args":)" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
  EXPECT_EQ(host.ask(deep).dump(),
            R"({"id":null,"ok":false,"error":"request is nested too deeply: recursion limit exceeded at line 1 column 162"})");
  EXPECT_EQ(host.ask(R"({"id":10,"cmd":"get_clients"})").dump(), R"({"id":10,"ok":true,"value":[]})");

  host.close_input();
  EXPECT_EQ(host.wait(), 0);
}

// Two test hosts on one data file, as two login sessions run two windows: the second's save
// would drop the first's client, so it is refused and the file keeps the first's.
TEST_F(IpcHost, ASecondCopyNeverDropsTheFirstCopysSave) {
  ::signal(SIGPIPE, SIG_IGN);
  testing::HostProcess first(TALLYVANE_IPC_HOST);
  testing::HostProcess second(TALLYVANE_IPC_HOST);
  // Both have read the (missing) data file before either saves.
  EXPECT_EQ(first.ask(R"({"id":1,"cmd":"get_clients"})").dump(), R"({"id":1,"ok":true,"value":[]})");
  EXPECT_EQ(second.ask(R"({"id":1,"cmd":"get_clients"})").dump(), R"({"id":1,"ok":true,"value":[]})");

  const auto saved = first.ask(R"({"id":2,"cmd":"save_client","args":{"client":{"id":"c1","name":"Acme","active":true}}})");
  EXPECT_TRUE(saved["ok"].get<bool>()) << saved.dump();
  const auto refused = second.ask(R"({"id":2,"cmd":"save_client","args":{"client":{"id":"c2","name":"Beta","active":true}}})");
  EXPECT_EQ(refused, (ordered_json{{"id", 2},
                                   {"ok", false},
                                   {"error", "The data file " + data_path().string() +
                                                 " was changed by another program since Tallyvane read it. Nothing "
                                                 "was saved; close Tallyvane and open it again to load the changes."}}));
  EXPECT_EQ(second.ask(R"({"id":3,"cmd":"get_clients"})").dump(), R"({"id":3,"ok":true,"value":[]})");
  first.close_input();
  second.close_input();
  EXPECT_EQ(first.wait(), 0);
  EXPECT_EQ(second.wait(), 0);

  const auto file = ordered_json::parse(testing::read_bytes(data_path()));
  ASSERT_EQ(file["clients"].size(), 1u);
  EXPECT_EQ(file["clients"][0]["id"], "c1");
}

// The settings say Sunday while the data file still holds a Monday week (a kill between the
// settings save and the move of the hours): the host shows the week under its Sunday key.
TEST_F(IpcHost, StartsWithTheWeeksOnTheConfiguredFirstDay) {
  ::signal(SIGPIPE, SIG_IGN);
  std::filesystem::create_directories(settings_path().parent_path());
  testing::write_bytes(settings_path(), R"({"week_start_day": 0})");
  std::filesystem::create_directories(data_folder_path());
  testing::write_bytes(data_path(), R"({"weeks":{"2026-05-18":[{"clientId":"c1","days":["2","","","","","","1"]}]}})");
  testing::HostProcess host(TALLYVANE_IPC_HOST);
  EXPECT_EQ(host.ask(R"({"id":1,"cmd":"get_week_rows","args":{"weekStart":"2026-05-17"}})").dump(),
            R"({"id":1,"ok":true,"value":[{"clientId":"c1","clientName":"","project":"","notes":"","days":["","2","","","","",""]}]})");
  EXPECT_EQ(host.ask(R"({"id":2,"cmd":"get_week_rows","args":{"weekStart":"2026-05-24"}})").dump(),
            R"({"id":2,"ok":true,"value":[{"clientId":"c1","clientName":"","project":"","notes":"","days":["1","","","","","",""]}]})");
  host.close_input();
  EXPECT_EQ(host.wait(), 0);
}

}  // namespace
}  // namespace tv
