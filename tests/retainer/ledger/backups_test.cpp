// Backups: the name from the clock, the data file's bytes in the export folder, and restores
// that replace the whole store only from a file that reads completely.
#include "retainer/ledger/backups.h"

#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include "test_support/ledger_test_support.h"
#include "retainer/settings/config.h"
#include "retainer/ledger/data_store.h"
#include "retainer/ledger/weeks.h"
#include "test_support/run_in_child.h"
#include "test_support/sparse_file.h"
#include "support/files.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
namespace lt = ledger_testing;
using namespace std::chrono_literals;

ino_t inode_of(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// 2025-03-01 09:30:05 UTC.
const TimePoint kNow = std::chrono::sys_days(std::chrono::year{2025} / 3 / 1) + 9h + 30min + 5s;

// A store in a private data folder, with settings in a private configuration folder whose
// export folder is `exports()`.
class BackupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto st = update_settings(clock_, [&](Config& c) -> Status {
      c.export_folder = exports().string();
      c.next_invoice_number = 42;
      return {};
    });
    ASSERT_TRUE(st.ok()) << st.error();
    settings_file_ = fs::path(*config_dir()) / kSettingsFileName;
    ASSERT_TRUE(fs::exists(settings_file_));
    store_ = DataStore::load(clock_);
  }
  fs::path exports() const { return temp_.path() / "exports"; }
  fs::path backup_name() const { return "tallyvane-backup-20250301-093005.json"; }
  StoreData sample() const {
    auto data = json::parse_text<StoreData>(lt::golden("small-store.json"));
    EXPECT_TRUE(data.ok());
    return *data;
  }

  lt::TempFolder temp_;
  lt::ScopedEnv config_{"XDG_CONFIG_HOME", (temp_.path() / "config").string()};
  lt::ScopedEnv home_env_{"HOME", (temp_.path() / "home").string()};
  lt::DataHome home_;
  FixedClock clock_{kNow};
  fs::path settings_file_;
  DataStore store_;
};

TEST_F(BackupsTest, ExportWritesTheDataFileBytesUnderTheClocksName) {
  store_.data = sample();
  auto path = export_data_backup(store_, Config::load(), std::nullopt, clock_);
  ASSERT_TRUE(path.ok()) << path.error();
  EXPECT_EQ(fs::path(*path), exports() / backup_name());
  EXPECT_EQ(lt::read_bytes(*path), lt::golden("small-store.json"));
  EXPECT_FALSE(fs::exists(home_.data_file())) << "an export does not save the store";
  EXPECT_EQ(std::distance(fs::directory_iterator(exports()), fs::directory_iterator()), 1);

  // A second and a third backup in the same second (or after the clock went back) take names
  // of their own: a backup never replaces a file.
  store_.data = StoreData{};
  auto again = export_data_backup(store_, Config::load(), std::nullopt, clock_);
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(fs::path(*again), exports() / "tallyvane-backup-20250301-093005-2.json");
  auto third = export_data_backup(store_, Config::load(), std::nullopt, clock_);
  ASSERT_TRUE(third.ok()) << third.error();
  EXPECT_EQ(fs::path(*third), exports() / "tallyvane-backup-20250301-093005-3.json");
  EXPECT_EQ(lt::read_bytes(*path), lt::golden("small-store.json"));
  EXPECT_EQ(lt::read_bytes(*again), lt::golden("empty-store.json"));
}

TEST_F(BackupsTest, ExportFolderOverrideAndItsFailure) {
  const fs::path other = temp_.path() / "other" / "nested";
  auto overridden = export_data_backup(store_, Config::load(), "  " + other.string() + "\n", clock_);
  ASSERT_TRUE(overridden.ok()) << overridden.error();
  EXPECT_EQ(fs::path(*overridden), other / backup_name());

  auto blank = export_data_backup(store_, Config::load(), " ", clock_);
  ASSERT_TRUE(blank.ok()) << blank.error();
  EXPECT_EQ(fs::path(*blank), exports() / backup_name());

  const fs::path file = temp_.path() / "a-file";
  lt::write_bytes(file, "x");
  auto failed = export_data_backup(store_, Config::load(), file.string(), clock_);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().rfind("Cannot create export folder " + file.string() + ": ", 0), 0u) << failed.error();
}

TEST_F(BackupsTest, RestoreRoundTripReplacesTheWholeStore) {
  store_.data = sample();
  auto path = export_data_backup(store_, Config::load(), std::nullopt, clock_);
  ASSERT_TRUE(path.ok()) << path.error();
  const std::string settings_before = lt::read_bytes(settings_file_);

  store_.data = StoreData{};
  store_.data.clients.push_back(Client{.id = "other"});
  ASSERT_TRUE(restore_data_backup(store_, Config::load(), " \t" + *path + "\n", clock_).ok());
  EXPECT_EQ(store_.data, sample());
  EXPECT_EQ(lt::read_bytes(home_.data_file()), lt::golden("small-store.json"));
  EXPECT_EQ(lt::read_bytes(settings_file_), settings_before);
  EXPECT_EQ(Config::load().next_invoice_number, 42u);
}

TEST_F(BackupsTest, AnyDataFileRestores) {
  store_.data = sample();
  ASSERT_TRUE(store_.save().ok());
  const fs::path copy = temp_.path() / "copy.txt";
  fs::copy_file(home_.data_file(), copy);
  store_.data = StoreData{};
  ASSERT_TRUE(restore_data_backup(store_, Config::load(), home_.data_file().string(), clock_).ok());
  EXPECT_EQ(store_.data, sample());
  store_.data = StoreData{};
  ASSERT_TRUE(restore_data_backup(store_, Config::load(), copy.string(), clock_).ok());
  EXPECT_EQ(store_.data, sample());

  // A ledger that names its keys and holds nothing empties the store.
  const fs::path empty = temp_.path() / "empty.json";
  lt::write_bytes(empty, R"({"settings":{"next_invoice_number":7},"clients":[]})");
  ASSERT_TRUE(restore_data_backup(store_, Config::load(), empty.string(), clock_).ok());
  EXPECT_EQ(store_.data, StoreData{});
  EXPECT_EQ(lt::read_bytes(home_.data_file()), lt::golden("empty-store.json"));
}

// The settings file, a package.json, {} or [] read as an empty ledger; restoring one would
// empty the ledger, so it is refused and nothing changes.
TEST_F(BackupsTest, AFileThatHoldsNoLedgerIsRefused) {
  store_.data = sample();
  ASSERT_TRUE(store_.save().ok());
  const std::string before = lt::read_bytes(home_.data_file());
  const std::pair<const char*, std::string> cases[] = {
      {"settings.json", lt::read_bytes(settings_file_)},
      {"package.json", R"({"name": "app", "version": "1.0.0", "scripts": {"clients": "x"}})"},
      {"empty-object.json", "{}"},
      {"empty-array.json", "[]"},
      {"array-of-a-ledger.json", R"([[], {}, []])"},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    const fs::path file = temp_.path() / name;
    lt::write_bytes(file, text);
    auto refused = restore_data_backup(store_, Config::load(), file.string(), clock_);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(),
              "Backup is not a valid Tallyvane data file: " + file.string() + " holds none of clients, weeks, invoices");
    EXPECT_EQ(store_.data, sample());
    EXPECT_EQ(lt::read_bytes(home_.data_file()), before);
    EXPECT_EQ(home_.entry_count(), 1);
  }
}

// Before a restore replaces the ledger, the data file as it was stays beside it under a name of
// its own (the same file, not a copy), and the answer says where.
TEST_F(BackupsTest, ARestoreKeepsTheLedgerItReplaces) {
  const fs::path backup = temp_.path() / "backup.json";
  lt::write_bytes(backup, lt::golden("small-store.json"));

  // No data file yet: nothing to keep.
  auto first = restore_data_backup(store_, Config::load(), backup.string(), clock_);
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_EQ(*first, "Backup restored.");
  EXPECT_EQ(home_.entry_count(), 1);

  store_.data.clients.push_back(Client{.id = "typed-since"});
  ASSERT_TRUE(store_.save().ok());
  const std::string previous = lt::read_bytes(home_.data_file());
  const ino_t previous_inode = inode_of(home_.data_file());
  auto second = restore_data_backup(store_, Config::load(), backup.string(), clock_);
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(*second, "Backup restored. The previous ledger is kept as tallyvane_data.json.before-restore-20250301-093005.");
  const fs::path kept = home_.folder() / "tallyvane_data.json.before-restore-20250301-093005";
  EXPECT_EQ(lt::read_bytes(kept), previous);
  EXPECT_EQ(inode_of(kept), previous_inode) << "a second name of the file, not a copy";
  EXPECT_EQ(lt::read_bytes(home_.data_file()), lt::golden("small-store.json"));

  // Again within the same second: a name of its own, the earlier one kept as it was.
  auto third = restore_data_backup(store_, Config::load(), backup.string(), clock_);
  ASSERT_TRUE(third.ok()) << third.error();
  EXPECT_EQ(*third, "Backup restored. The previous ledger is kept as tallyvane_data.json.before-restore-20250301-093005-2.");
  EXPECT_EQ(lt::read_bytes(kept), previous);
  EXPECT_EQ(lt::read_bytes(home_.folder() / "tallyvane_data.json.before-restore-20250301-093005-2"),
            lt::golden("small-store.json"));

  // A restore whose save fails takes its kept name back: the data file is as it was.
  home_.block_saves();
  ASSERT_FALSE(restore_data_backup(store_, Config::load(), backup.string(), clock_).ok());
  EXPECT_FALSE(fs::exists(home_.folder() / "tallyvane_data.json.before-restore-20250301-093005-3"));
  EXPECT_EQ(lt::read_bytes(home_.data_file()), lt::golden("small-store.json"));
}

// One backup restored again and again: the ledger it replaced is kept once, and so are the
// backup's own bytes, however often they are replaced by themselves.
TEST_F(BackupsTest, ARestoreKeepsNoSecondCopyOfBytesAlreadyKept) {
  const fs::path backup = temp_.path() / "backup.json";
  lt::write_bytes(backup, lt::golden("small-store.json"));
  store_.data.clients.push_back(Client{.id = "typed-before"});
  ASSERT_TRUE(store_.save().ok());
  const std::string before = lt::read_bytes(home_.data_file());
  std::vector<std::string> answers;
  for (int i = 0; i < 10; ++i) {
    clock_.set(kNow + std::chrono::seconds(i));
    auto restored = restore_data_backup(store_, Config::load(), backup.string(), clock_);
    ASSERT_TRUE(restored.ok()) << restored.error();
    answers.push_back(*restored);
  }
  const std::string kept = "tallyvane_data.json.before-restore-20250301-093005";
  const std::string kept_again = "tallyvane_data.json.before-restore-20250301-093006";
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(home_.folder())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  // The saves' lock file lives beside the data file too.
  EXPECT_EQ(names, (std::vector<std::string>{"tallyvane_data.json", kept, kept_again, "tallyvane_data.json.lock"}));
  EXPECT_EQ(lt::read_bytes(home_.folder() / kept), before);
  EXPECT_EQ(lt::read_bytes(home_.folder() / kept_again), lt::golden("small-store.json"));
  EXPECT_EQ(answers[0], "Backup restored. The previous ledger is kept as " + kept + ".");
  for (std::size_t i = 1; i < answers.size(); ++i) {
    EXPECT_EQ(answers[i], "Backup restored. The previous ledger is kept as " + kept_again + ".") << i;
  }

  // A ledger changed since is kept again; the backup's bytes are not, though they are not those of
  // the latest copy ("-2" of one second counts after the first of that second).
  clock_.set(kNow + 1s);
  store_.data.clients.push_back(Client{.id = "typed-since"});
  ASSERT_TRUE(store_.save().ok());
  auto restored = restore_data_backup(store_, Config::load(), backup.string(), clock_);
  ASSERT_TRUE(restored.ok()) << restored.error();
  EXPECT_EQ(*restored, "Backup restored. The previous ledger is kept as " + kept_again + "-2.");
  for (int i = 0; i < 2; ++i) {
    restored = restore_data_backup(store_, Config::load(), backup.string(), clock_);
    ASSERT_TRUE(restored.ok()) << restored.error();
    EXPECT_EQ(*restored, "Backup restored. The previous ledger is kept as " + kept_again + ".");
  }
  EXPECT_FALSE(fs::exists(home_.folder() / (kept_again + "-3")));
}

// Three backups restored in turn, again and again: each content is kept once, whichever copy was
// the last, and each restore names the copy that holds what it replaced.
TEST_F(BackupsTest, BackupsRestoredInTurnKeepEachContentOnce) {
  std::vector<fs::path> backups;
  std::vector<std::string> contents;
  for (const char* id : {"a", "b", "c"}) {
    StoreData data;
    data.clients.push_back(Client{.id = id, .name = std::string(2000, id[0])});
    auto text = data_file_text(data);
    ASSERT_TRUE(text.ok());
    backups.push_back(temp_.path() / (std::string(id) + ".json"));
    lt::write_bytes(backups.back(), *text);
    contents.push_back(*text);
  }
  std::map<std::string, std::string> kept_as;  // content -> the copy that holds it
  for (int i = 0; i < 12; ++i) {
    clock_.set(kNow + std::chrono::seconds(i));
    const bool first = !fs::exists(home_.data_file());
    const std::string replaced = first ? "" : lt::read_bytes(home_.data_file());
    auto restored = restore_data_backup(store_, Config::load(), backups[i % 3].string(), clock_);
    ASSERT_TRUE(restored.ok()) << restored.error();
    if (first) continue;
    const std::string prefix = "Backup restored. The previous ledger is kept as ";
    ASSERT_TRUE(restored->starts_with(prefix)) << *restored;
    const std::string name = restored->substr(prefix.size(), restored->size() - prefix.size() - 1);
    EXPECT_EQ(lt::read_bytes(home_.folder() / name), replaced) << i;
    EXPECT_EQ(kept_as.try_emplace(replaced, name).first->second, name) << i;
  }
  EXPECT_EQ(kept_as.size(), 3u);
  EXPECT_EQ(home_.entry_count(), 1 + 3);
}

// A backup written while the week began on Monday, restored while it begins on Sunday: its
// Monday weeks move cell by cell, the week already on a Sunday stays and receives them, a
// week that names no date stays, and nothing of an hour is lost.
TEST_F(BackupsTest, RestoreMovesWeeksToTheConfiguredFirstDay) {
  ASSERT_TRUE(update_settings(clock_, [](Config& c) -> Status {
                c.week_start_day = 0;
                return {};
              }).ok());
  const fs::path backup = temp_.path() / "monday-backup.json";
  lt::write_bytes(backup, R"({"weeks": {
    "2024-03-04": [],
    "2024-03-11": [
      {"clientId": "c1", "clientName": "Acme", "project": "Dev", "notes": "", "days": ["2", "", "", "", "", "", "1h"]},
      {"clientId": "c2", "clientName": "Beta", "project": "Ops", "notes": "", "days": ["", "", "", "", "", "", ""]}
    ],
    "2024-03-17": [
      {"clientId": "c1", "clientName": "Acme", "project": "Dev", "notes": "", "days": ["30m", " ", "", "", "", "", ""]}
    ],
    "someday": [
      {"clientId": "c1", "clientName": "Acme", "project": "Dev", "notes": "", "days": ["3", "", "", "", "", "", ""]}
    ]
  }})");
  ASSERT_TRUE(restore_data_backup(store_, Config::load(), backup.string(), clock_).ok());

  const auto acme = [](std::array<std::string, 7> days) { return RowData{"c1", "Acme", "Dev", "", std::move(days)}; };
  const std::map<std::string, WeekRows> want = {
      {"2024-03-10", {acme({"", "2", "", "", "", "", ""}), RowData{"c2", "Beta", "Ops", "", {}}}},
      {"2024-03-17", {acme({"1h 30m", " ", "", "", "", "", ""})}},
      {"someday", {acme({"3", "", "", "", "", "", ""})}},
  };
  EXPECT_EQ(store_.data.weeks, want);
  EXPECT_EQ(DataStore::load(clock_).data.weeks, want) << "moved in the same save";
}

TEST_F(BackupsTest, TheSettingsHandedInDecideFolderAndFirstDay) {
  // The settings file names exports() and Monday; the settings handed in, another folder and Sunday.
  Config handed = Config::load();
  ASSERT_EQ(handed.week_start_day, 1);
  handed.export_folder = (temp_.path() / "handed").string();
  handed.week_start_day = 0;
  store_.data = sample();
  auto path = export_data_backup(store_, handed, std::nullopt, clock_);
  ASSERT_TRUE(path.ok()) << path.error();
  EXPECT_EQ(fs::path(*path), temp_.path() / "handed" / backup_name());

  const fs::path backup = temp_.path() / "monday-backup.json";
  lt::write_bytes(backup, R"({"weeks": {"2024-03-11": [
    {"clientId": "c1", "clientName": "Acme", "project": "Dev", "notes": "", "days": ["2", "", "", "", "", "", ""]}
  ]}})");
  ASSERT_TRUE(restore_data_backup(store_, handed, backup.string(), clock_).ok());
  const RowData acme{"c1", "Acme", "Dev", "", {"", "2", "", "", "", "", ""}};
  EXPECT_EQ(store_.data.weeks, (std::map<std::string, WeekRows>{{"2024-03-10", {acme}}}));
}

TEST_F(BackupsTest, FailedRestoreChangesNothing) {
  store_.data = sample();
  ASSERT_TRUE(store_.save().ok());
  const std::string before = lt::read_bytes(home_.data_file());

  const fs::path folder = temp_.path() / "a-folder";
  fs::create_directories(folder);
  const fs::path not_utf8 = temp_.path() / "latin1.json";
  lt::write_bytes(not_utf8, "{\"clients\":[{\"name\":\"M\xFCller\"}]}");
  const fs::path duplicate = temp_.path() / "duplicate.json";
  lt::write_bytes(duplicate, R"({"clients":[],"clients":[]})");
  const fs::path other_shape = temp_.path() / "other.json";
  lt::write_bytes(other_shape, R"(["not", "a", "ledger"])");
  const fs::path missing = temp_.path() / "missing.json";
  // The system would cut the name at the NUL and restore the backup beside it.
  lt::write_bytes(temp_.path() / "backup.json", lt::golden("small-store.json"));
  const std::string with_nul = (temp_.path() / "backup.json").string() + std::string("\0-other.json", 12);
  const fs::path huge = temp_.path() / "huge.json";
  const std::uintmax_t huge_size = tv::testing::make_sparse_file(huge);
  ASSERT_NE(huge_size, 0u);

  const std::pair<std::string, std::string> cases[] = {
      {"", "Choose a backup file to restore"},
      {" \n\t\u3000", "Choose a backup file to restore"},
      {" " + missing.string(), "Cannot read backup " + missing.string() + ": No such file or directory (os error 2)"},
      {folder.string(), "Cannot read backup " + folder.string() + ": "},
      {not_utf8.string(), "Cannot read backup " + not_utf8.string() + ": "},
      {huge.string(), "Cannot read backup " + huge.string() + ": " + huge.string() + " is too large to read (" +
                          size_text(huge_size) + ", more than 256 MiB)"},
      {duplicate.string(), "Backup is not a valid Tallyvane data file: duplicate field `clients` at line 1 column "},
      {other_shape.string(), "Backup is not a valid Tallyvane data file: invalid type: string \"not\", expected "},
      {with_nul, "The path " + (temp_.path() / "backup.json").string() + "\\0-other.json holds a NUL character"},
  };
  for (const auto& [path, message] : cases) {
    SCOPED_TRACE(path);
    auto failed = restore_data_backup(store_, Config::load(), path, clock_);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().substr(0, message.size()), message) << failed.error();
    EXPECT_EQ(store_.data, sample());
    EXPECT_EQ(lt::read_bytes(home_.data_file()), before);
    EXPECT_EQ(home_.entry_count(), 1);
  }
}

// A backup an earlier version wrote that reads two ways is restored read one way, as a start-up
// reads such a data file: the answer says what changed and where the record taken out is kept;
// the backup stays as it was.
TEST_F(BackupsTest, ABackupThatReadsTwoWaysIsRestoredReadOneWay) {
  store_.data = sample();
  ASSERT_TRUE(store_.save().ok());
  const std::string before = lt::read_bytes(home_.data_file());
  const fs::path backup = temp_.path() / "earlier.json";
  const std::string backup_text =
      R"({"clients":[{"id":"c1","name":"Acme"},{"id":"c1","name":"Acme Ltd"}],)"
      R"("weeks":{"2025-02-24":[{"clientId":"c1","clientName":"Acme Ltd","days":["2","","","","","",""]}]},)"
      R"("invoices":[{"clientId":"c1","clientName":"Acme","month":"2025-02-01","invoiceNumber":"INV-001"},)"
      R"({"clientId":"c1","clientName":"Acme","month":"2025-02-01","invoiceNumber":"INV-002","sentAt":"2025-03-01"}]})";
  lt::write_bytes(backup, backup_text);
  const std::string changes =
      R"(client "Acme Ltd" now has the id "c1-2" ("Acme" keeps "c1"), and 1 row that names it moved with it; of the )"
      R"(2 invoice records of client "c1" for 2025-02-01, "INV-002" stays and "INV-001" is taken out)";
  const fs::path taken_out = home_.folder() / "tallyvane_data.json.duplicate-invoices-20250301-093005.json";

  // A restore whose save fails keeps nothing beside the data file.
  home_.block_saves();
  ASSERT_FALSE(restore_data_backup(store_, Config::load(), backup.string(), clock_).ok());
  EXPECT_EQ(store_.data, sample());
  EXPECT_EQ(home_.entry_count(), 1);
  home_.unblock_saves();

  auto restored = restore_data_backup(store_, Config::load(), backup.string(), clock_);
  ASSERT_TRUE(restored.ok()) << restored.error();
  EXPECT_EQ(*restored, "Backup restored. The previous ledger is kept as tallyvane_data.json.before-restore-20250301-"
                       "093005. The backup could be read two ways and is now read one way: " + changes +
                       ". The invoice records taken out are kept in " + taken_out.filename().string() +
                       ". The backup itself stays as it was.");
  ASSERT_EQ(store_.data.clients.size(), 2u);
  EXPECT_EQ(store_.data.clients[1].id, "c1-2");
  EXPECT_EQ(store_.data.weeks["2025-02-24"][0].clientId, "c1-2");
  ASSERT_EQ(store_.data.invoices.size(), 1u);
  EXPECT_EQ(store_.data.invoices[0].invoiceNumber, "INV-002");
  auto records = json::parse_text<std::vector<InvoiceRecord>>(lt::read_bytes(taken_out));
  ASSERT_TRUE(records.ok()) << records.error();
  ASSERT_EQ(records->size(), 1u);
  EXPECT_EQ((*records)[0].invoiceNumber, "INV-001");
  EXPECT_EQ(lt::read_bytes(backup), backup_text);
  EXPECT_EQ(lt::read_bytes(home_.folder() / "tallyvane_data.json.before-restore-20250301-093005"), before);
  const DataStore reloaded = DataStore::load(clock_);
  EXPECT_FALSE(reloaded.load_problem);
  EXPECT_EQ(reloaded.data, store_.data);

  // Nothing taken out: no file for it.
  const fs::path clients_only = temp_.path() / "clients-only.json";
  lt::write_bytes(clients_only, R"({"clients":[{"id":"c1","name":"Acme"},{"id":"c1","name":"Acme Ltd"}]})");
  restored = restore_data_backup(store_, Config::load(), clients_only.string(), clock_);
  ASSERT_TRUE(restored.ok()) << restored.error();
  EXPECT_EQ(*restored, "Backup restored. The previous ledger is kept as tallyvane_data.json.before-restore-20250301-"
                       "093005-2. The backup could be read two ways and is now read one way: client \"Acme Ltd\" now "
                       "has the id \"c1-2\" (\"Acme\" keeps \"c1\"). The backup itself stays as it was.");
  EXPECT_EQ(home_.entry_count(), 4);
}

TEST_F(BackupsTest, RestoreWhoseSaveFailsKeepsTheLedger) {
  const fs::path backup = temp_.path() / "backup.json";
  lt::write_bytes(backup, lt::golden("small-store.json"));
  store_.data.clients.push_back(Client{.id = "mine"});
  const StoreData before = store_.data;
  home_.block_saves();
  auto failed = restore_data_backup(store_, Config::load(), backup.string(), clock_);
  ASSERT_FALSE(failed.ok());
  EXPECT_NE(failed.error().find(home_.data_file().string()), std::string::npos) << failed.error();
  EXPECT_EQ(store_.data, before);
  EXPECT_FALSE(fs::exists(home_.data_file()));
}

// A one-client backup restored over eighteen clients on a full disk: the restore fails, and the
// hour typed once there is room again is saved with the eighteen clients, not the backup's one.
TEST_F(BackupsTest, ARestoreOnAFullDiskLeavesTheLedgerForTheNextSave) {
  for (int i = 0; i < 18; ++i) store_.data.clients.push_back(Client{.id = "c" + std::to_string(i), .name = "Client"});
  ASSERT_TRUE(store_.save().ok());
  const StoreData before = store_.data;
  const fs::path backup = temp_.path() / "backup.json";
  lt::write_bytes(backup, R"({"clients":[{"id":"b1","name":"Only one"}]})");
  const auto outcome = tv::testing::run_in_child([&] {
    // A file size limit stands in for the full disk; only its soft part, so that it can be lifted.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit full{16, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &full);
    const auto restored = restore_data_backup(store_, Config::load(), backup.string(), clock_);
    const bool kept = store_.data == before;
    rlimit room{RLIM_INFINITY, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &room);
    const Status typed = set_week(store_, "2025-02-24", {RowData{"c0", "Client", "", "", {"1", "", "", "", "", "", ""}}});
    return std::string(kept ? "kept" : "replaced") + "|" + (typed ? "typed" : typed.error()) + "|" +
           (restored ? "restored" : restored.error());
  });
  EXPECT_TRUE(outcome.answer.starts_with("kept|typed|")) << outcome.answer;
  EXPECT_NE(outcome.answer.find("File too large (os error 27)"), std::string::npos) << outcome.answer;
  const DataStore reloaded = DataStore::load(clock_);
  EXPECT_EQ(reloaded.data.clients, before.clients);
  EXPECT_EQ(reloaded.data.weeks.size(), 1u);
}

}  // namespace
}  // namespace tv
