// Every command that changes the ledger, when the data file cannot be written: it answers the
// error and the ledger in memory stays exactly as it was, so the next save that goes through
// writes none of the failed change. A failed call uses no invoice number up, so the numbers run
// without a gap.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "command_fixture.h"
#include "retainer/settings/config.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using nlohmann::ordered_json;
using testing::read_bytes;
using testing::write_bytes;

std::string week_args(const std::string& week, const std::string& client, const std::string& first_cell) {
  return ordered_json{{"weekStart", week},
                      {"rows", {{{"clientId", client},
                                 {"clientName", "Acme"},
                                 {"project", "Site"},
                                 {"notes", ""},
                                 {"days", {first_cell, "", "", "", "", "", ""}}}}}}
      .dump();
}

class FailedSaves : public testing::CommandTest {
 protected:
  // Two clients, c2 without rows; hours in April, May and June; May's invoice record, made
  // before the last May hours were typed, so a synchronisation of May re-prices it; and a
  // backup holding one client.
  void SetUp() override {
    ASSERT_TRUE(update_settings(clock_, [&](Config& c) -> Status {
                  c.export_folder = exports_path().string();
                  return {};
                }).ok());
    must("save_client", R"({"client":{"id":"c1","name":"Acme","hourlyRate":100,"billingModel":"hourly","active":true}})");
    must("save_client", R"({"client":{"id":"c2","name":"Beta","hourlyRate":80,"billingModel":"hourly","active":true}})");
    must("save_week_rows", week_args("2026-05-11", "c1", "2"));
    must("get_monthly_invoices", R"({"reference":"2026-05-20"})");
    must("save_week_rows", week_args("2026-05-18", "c1", "3"));
    must("save_week_rows", week_args("2026-06-01", "c1", "1"));
    backup_ = root() / "one-client-backup.json";
    write_bytes(backup_, R"({"clients":[{"id":"b1","name":"Only one"}],"weeks":{},"invoices":[]})");
  }

  void must(const std::string& name, const std::string& args) {
    const auto answer = call(name, args);
    ASSERT_TRUE(answer.ok) << name << ": " << answer.text;
  }
  // A folder in the place of the data file's save lock makes every save fail, whatever the rights.
  fs::path blocker() const { return data_path().string() + ".lock"; }
  json data_file() const { return json::parse(read_bytes(data_path())); }

  fs::path backup_;
};

TEST_F(FailedSaves, EveryChangingCommandLeavesTheLedgerAsItWas) {
  // June has begun, so its synchronisation makes records and hands out numbers.
  clock_.set(std::chrono::sys_days{std::chrono::year{2026} / 6 / 16} + std::chrono::hours{9});
  const std::string pdf_args = R"({"clientId":"c1","month":"2026-05-01"})";
  const std::pair<const char*, std::string> commands[] = {
      {"save_client", R"({"client":{"id":"","name":"Gamma","active":true}})"},
      {"save_client", R"({"client":{"id":"c1","name":"Renamed","hourlyRate":1,"active":true}})"},
      {"delete_client", R"({"clientId":"c2"})"},
      {"save_week_rows", week_args("2026-05-18", "c1", "8")},
      {"save_week_rows", week_args("2026-07-06", "c2", "4")},
      {"copy_last_week", R"({"weekStart":"2026-05-25"})"},
      {"restore_data_backup", ordered_json{{"backupPath", backup_.string()}}.dump()},
      {"get_monthly_invoices", R"({"reference":"2026-05-20"})"},
      {"get_monthly_invoices", R"({"reference":"2026-06-15"})"},
      {"reassign_invoice_number", pdf_args},
      {"update_invoice_status", R"({"clientId":"c1","month":"2026-05-01","status":"paid","amountPaid":500,"locked":true,"sentAt":"2026-05-20"})"},
      {"export_invoice_pdf", pdf_args},
      {"export_invoice_html", pdf_args},
  };
  for (const auto& [name, args] : commands) {
    SCOPED_TRACE(std::string(name) + " " + args);
    json want = data_file();
    fs::remove(blocker());
    fs::create_directories(blocker() / "x");
    const auto answer = call(name, args);
    EXPECT_FALSE(answer.ok) << answer.text;
    EXPECT_NE(answer.text.find("(os error"), std::string::npos) << answer.text;
    fs::remove_all(blocker());

    // The next save that goes through writes the ledger as it was, with its own change alone.
    must("save_week_rows", R"({"weekStart":"2030-01-07","rows":[]})");
    want["weeks"]["2030-01-07"] = json::array();
    EXPECT_EQ(data_file(), want);
  }

  // The failed June synchronisation and renumbering used no number up: June's invoice takes the
  // one after May's.
  const auto june = call("get_monthly_invoices", R"({"reference":"2026-06-15"})");
  ASSERT_TRUE(june.ok) << june.text;
  EXPECT_EQ(json::parse(june.text).at(0).at("invoiceNumber"), "INV-002");
  EXPECT_EQ(Config::load().next_invoice_number, 3u);
}

}  // namespace
}  // namespace tv
