// "restore_data_backup" through the dispatcher: each way a backup can fail answers its own
// text, and leaves the ledger, in memory and on disk, as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "command_fixture.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using testing::read_bytes;
using testing::write_bytes;

class BackupCommands : public testing::CommandTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(call("save_client", R"({"client":{"id":"c1","name":"Acme Co","hourlyRate":100,"billingModel":"hourly","active":true}})").ok);
    ASSERT_EQ(call("save_week_rows", R"({"weekStart":"2026-05-18","rows":[{"clientId":"c1","clientName":"Acme Co","project":"","notes":"","days":["2","","","","","",""]}]})"),
              value("null"));
  }

  std::string restore(const std::string& path) { return ordered_json{{"backupPath", path}}.dump(); }
};

TEST_F(BackupCommands, AFailedRestoreAnswersWhyAndKeepsTheLedger) {
  const std::string before = read_bytes(data_path());
  const CommandAnswer clients = call("get_clients");
  const CommandAnswer week = call("get_week_rows", R"({"weekStart":"2026-05-18"})");

  const fs::path dir = root() / "backups";
  const fs::path missing = dir / "missing.json";
  const fs::path folder = dir / "a-folder.json";
  fs::create_directories(folder);
  const fs::path latin1 = dir / "latin1.json";
  write_bytes(latin1, "{\"clients\":[{\"name\":\"M\xFC" "ller\"}]}");
  const fs::path not_json = dir / "notes.json";
  write_bytes(not_json, "my notes");
  const fs::path cut = dir / "cut.json";
  write_bytes(cut, "{\"clients\": [],\n  ");  // a data file cut off after its clients
  const fs::path other = dir / "other.json";
  write_bytes(other, R"({"clients":{"id":"c1"}})");
  const fs::path settings = dir / "tallyvane_config.json";
  write_bytes(settings, R"({"check_updates": true, "consultant_name": "Ann", "next_invoice_number": 7})");

  struct Case {
    std::string path, error;
  };
  std::vector<Case> cases = {
      {" \t\u3000", "Choose a backup file to restore"},
      {" " + missing.string() + "\n", "Cannot read backup " + missing.string() + ": No such file or directory (os error 2)"},
      {folder.string(), "Cannot read backup " + folder.string() + ": Is a directory (os error 21)"},
      {latin1.string(), "Cannot read backup " + latin1.string() + ": stream did not contain valid UTF-8"},
      {not_json.string(), "Backup is not a valid Tallyvane data file: expected value at line 1 column 1"},
      {cut.string(), "Backup is not a valid Tallyvane data file: EOF while parsing a value at line 2 column 2"},
      {other.string(), "Backup is not a valid Tallyvane data file: invalid type: map, expected a sequence at line 1 column 11"},
      {settings.string(), "Backup is not a valid Tallyvane data file: " + settings.string() +
                              " holds none of clients, weeks, invoices"},
  };
  // Rights mean nothing to the superuser, so an unreadable file is only a case for anyone else.
  if (::geteuid() != 0) {
    const fs::path locked = dir / "locked.json";
    write_bytes(locked, before);
    fs::permissions(locked, fs::perms::none);
    cases.push_back({locked.string(), "Cannot read backup " + locked.string() + ": Permission denied (os error 13)"});
  }
  for (const auto& c : cases) {
    EXPECT_EQ(call("restore_data_backup", restore(c.path)), error(c.error)) << c.path;
    EXPECT_EQ(read_bytes(data_path()), before) << c.path;
    EXPECT_EQ(call("get_clients"), clients) << c.path;
    EXPECT_EQ(call("get_week_rows", R"({"weekStart":"2026-05-18"})"), week) << c.path;
  }
}

TEST_F(BackupCommands, ARestoreReplacesTheWholeLedger) {
  const std::string backup_text = read_bytes(data_path());
  const fs::path backup = root() / "backup.json";
  write_bytes(backup, backup_text);
  ASSERT_EQ(call("save_client", R"({"client":{"id":"c2","name":"Later","hourlyRate":50,"billingModel":"hourly","active":true}})").ok, true);
  ASSERT_EQ(call("save_week_rows", R"({"weekStart":"2026-05-25","rows":[]})"), value("null"));

  const std::string replaced = read_bytes(data_path());
  // The answer says where the ledger it replaced is kept, and it is kept there as it was.
  EXPECT_EQ(call("restore_data_backup", restore(backup.string())),
            value(R"("Backup restored. The previous ledger is kept as tallyvane_data.json.before-restore-20260520-090000.")"));
  EXPECT_EQ(read_bytes(data_folder_path() / "tallyvane_data.json.before-restore-20260520-090000"), replaced);
  EXPECT_EQ(read_bytes(data_path()), backup_text);
  const auto clients = ordered_json::parse(call("get_clients").text);
  ASSERT_EQ(clients.size(), 1u);
  EXPECT_EQ(clients[0]["id"], "c1");
  EXPECT_EQ(call("get_week_rows", R"({"weekStart":"2026-05-25"})"), value("[]"));
}

// A backup an earlier version wrote with two invoice records of one month restores read one way,
// and the answer says which record stays and where the other is kept.
TEST_F(BackupCommands, ARestoreOfABackupThatReadsTwoWaysSaysWhatItChanged) {
  const fs::path backup = root() / "earlier.json";
  const std::string text = R"({"clients":[{"id":"c1","name":"Acme Co"}],"invoices":[)"
                           R"({"clientId":"c1","clientName":"Acme Co","month":"2026-05-01","invoiceNumber":"INV-001"},)"
                           R"({"clientId":"c1","clientName":"Acme Co","month":"2026-05-01","invoiceNumber":"INV-002","locked":true}]})";
  write_bytes(backup, text);
  const std::string taken_out = "tallyvane_data.json.duplicate-invoices-20260520-090000.json";
  EXPECT_EQ(call("restore_data_backup", restore(backup.string())),
            value(ordered_json("Backup restored. The previous ledger is kept as tallyvane_data.json.before-restore-"
                               "20260520-090000. The backup could be read two ways and is now read one way: of the 2 "
                               "invoice records of client \"c1\" for 2026-05-01, \"INV-002\" stays and \"INV-001\" is "
                               "taken out. The invoice records taken out are kept in " + taken_out +
                               ". The backup itself stays as it was.").dump()));
  EXPECT_EQ(read_bytes(backup), text);
  const auto kept = ordered_json::parse(read_bytes(data_folder_path() / taken_out));
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0]["invoiceNumber"], "INV-001");
  const auto file = ordered_json::parse(read_bytes(data_path()));
  ASSERT_EQ(file["invoices"].size(), 1u);
  EXPECT_EQ(file["invoices"][0]["invoiceNumber"], "INV-002");
}

}  // namespace
}  // namespace tv
