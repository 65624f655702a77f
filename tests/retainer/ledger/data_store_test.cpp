// Loading and saving the data file: where it lives, the exact bytes, failed saves, and data
// files that do not load, whose bytes must outlive the empty ledger that replaces them.
#include "retainer/ledger/data_store.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "test_support/ledger_test_support.h"
#include "retainer/ledger/clients.h"
#include "retainer/settings/config.h"
#include "test_support/sparse_file.h"
#include "support/dates.h"
#include "support/files.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using std::chrono::sys_days;
using namespace std::chrono_literals;

// 2024-03-11 10:15:00 UTC.
const TimePoint kNow = sys_days(std::chrono::year{2024} / 3 / 11) + 10h + 15min;

std::vector<fs::path> aside_copies(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with("tallyvane_data.json.unreadable-")) found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

TEST(DataStoreFile, DataFolderFollowsTheLocalDataFolder) {
  ledger_testing::TempFolder temp;
  {
    ledger_testing::ScopedEnv data("XDG_DATA_HOME", temp.path().string());
    EXPECT_EQ(data_folder(), (temp.path() / "tallyvane").string());
  }
  ledger_testing::ScopedEnv data("XDG_DATA_HOME", std::nullopt);
  ledger_testing::ScopedEnv home("HOME", std::nullopt);
  EXPECT_EQ(data_folder(), ".");
}

TEST(DataStoreFile, MissingFileGivesTheEmptyStoreAndWritesNothing) {
  ledger_testing::DataHome home;
  FixedClock clock(kNow);
  DataStore store = DataStore::load(clock);
  EXPECT_EQ(store.path, home.data_file().string());
  EXPECT_EQ(store.data, StoreData{});
  EXPECT_FALSE(store.load_problem);
  EXPECT_TRUE(fs::is_directory(home.folder()));
  EXPECT_FALSE(fs::exists(home.data_file()));
}

TEST(DataStoreFile, SaveWritesTheExactBytesAndLeavesNoTemporaryFile) {
  ledger_testing::DataHome home;
  FixedClock clock(kNow);
  DataStore store = DataStore::load(clock);
  ASSERT_TRUE(store.save().ok());
  EXPECT_EQ(ledger_testing::read_bytes(home.data_file()), ledger_testing::golden("empty-store.json"));
  EXPECT_TRUE(home.temp_files().empty());

  auto small = json::parse_text<StoreData>(ledger_testing::golden("small-store.json"));
  ASSERT_TRUE(small.ok()) << small.error();
  store.data = *small;
  fs::remove_all(home.folder());  // a save recreates a folder removed meanwhile
  ASSERT_TRUE(store.save().ok());
  EXPECT_EQ(ledger_testing::read_bytes(home.data_file()), ledger_testing::golden("small-store.json"));
  EXPECT_TRUE(home.temp_files().empty());
  EXPECT_EQ(DataStore::load(clock).data, *small);
}

TEST(DataStoreFile, UnknownTopLevelKeyLoadsAndIsGoneAfterTheNextSave) {
  ledger_testing::DataHome home;
  fs::create_directories(home.folder());
  ledger_testing::write_bytes(home.data_file(), R"({"clients":[{"id":"c1"}],"theme":{"dark":true}})");
  FixedClock clock(kNow);
  DataStore store = DataStore::load(clock);
  EXPECT_FALSE(store.load_problem);
  ASSERT_EQ(clients(store).size(), 1u);
  ASSERT_TRUE(store.save().ok());
  EXPECT_EQ(ledger_testing::read_bytes(home.data_file()).find("theme"), std::string::npos);
  EXPECT_TRUE(aside_copies(home.folder()).empty());
}

TEST(DataStoreFile, FailedSaveKeepsTheOldFileAndTheChangeInMemory) {
  ledger_testing::DataHome home;
  FixedClock clock(kNow);
  DataStore store = DataStore::load(clock);
  ASSERT_TRUE(store.save().ok());
  const std::string before = ledger_testing::read_bytes(home.data_file());

  // A folder where the temporary file goes makes the write fail, even for root.
  home.block_saves();
  store.data.clients.push_back(Client{.id = "c1", .name = "Acme"});
  auto failed = store.save();
  ASSERT_FALSE(failed.ok());
  EXPECT_NE(failed.error().find("(os error "), std::string::npos) << failed.error();
  EXPECT_EQ(ledger_testing::read_bytes(home.data_file()), before);

  home.unblock_saves();
  store.data.clients.push_back(Client{.id = "c2", .name = "Beta"});
  ASSERT_TRUE(store.save().ok());
  const DataStore reloaded = DataStore::load(clock);
  ASSERT_EQ(clients(reloaded).size(), 2u);
  EXPECT_EQ(clients(reloaded)[0].name, "Acme");
}

// Client names, rates and addresses the user closed to other users of the machine stay closed
// after the next save of either file.
TEST(DataStoreFile, TheDataFileAndTheSettingsKeepTheirPermissionsThroughASave) {
  ledger_testing::DataHome home;
  const FixedClock clock(kNow);
  DataStore store = DataStore::load(clock);
  ASSERT_TRUE(store.save().ok());
  const auto change_settings = [&] {
    return update_settings(clock, [](Config& c) -> Status {
      c.consultant_name += "x";
      return {};
    });
  };
  ASSERT_TRUE(change_settings().ok());
  const fs::path settings_file = home.share().parent_path() / "config" / "tallyvane" / "tallyvane_config.json";
  constexpr fs::perms kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;
  for (const fs::path& file : {home.data_file(), settings_file}) fs::permissions(file, kOwnerOnly);

  ASSERT_TRUE(save_client(store, Client{.id = "c1", .name = "Acme", .billingModel = "hourly"}, clock).ok());
  ASSERT_TRUE(change_settings().ok());
  for (const fs::path& file : {home.data_file(), settings_file}) {
    EXPECT_EQ(fs::status(file).permissions(), kOwnerOnly) << file;
  }
}

TEST(DataStoreFile, NumberThatIsNotFiniteIsNeverWritten) {
  ledger_testing::DataHome home;
  FixedClock clock(kNow);
  DataStore store = DataStore::load(clock);
  ASSERT_TRUE(store.save().ok());
  store.data.invoices.push_back(InvoiceRecord{.clientId = "c1", .month = "2024-03-01"});
  store.data.invoices[0].amountDue = std::numeric_limits<double>::infinity();
  auto failed = store.save();
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "Cannot write the ledger: invoice c1 2024-03-01 amountDue is not a finite number");
  EXPECT_EQ(ledger_testing::read_bytes(home.data_file()), ledger_testing::golden("empty-store.json"));
}

// Texts that read as the empty ledger but hold none: another program's, never the ledger's.
constexpr const char* kPackageJson = R"({"name": "app", "version": "1.0.0", "scripts": {"clients": "x"}})";
constexpr const char* kSettingsText = R"({"consultant_name": "Ann", "next_invoice_number": 7, "week_start_day": 1})";

// A ledger an earlier version wrote that reads two ways: two clients of the id c1, and two
// records of c1's May (one of each of the two clients, and a third, unnumbered).
constexpr const char* kReadsTwoWays =
    R"({"clients":[{"id":"c1","name":"Acme"},{"id":"c2","name":"Beta"},{"id":"c1","name":"Acme Ltd"}],)"
    R"("weeks":{"2024-03-11":[{"clientId":"c1","clientName":"Acme Ltd","days":["2","","","","","",""]},)"
    R"({"clientId":"c1","clientName":"Acme","days":["3","","","","","",""]}]},)"
    R"("invoices":[{"clientId":"c1","clientName":"Acme","month":"2024-02-01","invoiceNumber":"INV-001"},)"
    R"({"clientId":"c1","clientName":"Acme Ltd","month":"2024-02-01","invoiceNumber":"INV-002"},)"
    R"({"clientId":"c1","clientName":"Acme","month":"2024-02-01"}]})";
constexpr const char* kMendedTwoWays =
    R"(client "Acme Ltd" now has the id "c1-2" ("Acme" keeps "c1"), and 1 row and 1 invoice record that name it )"
    R"(moved with it; of the 2 invoice records of client "c1" for 2024-02-01, "INV-001" stays and one without a )"
    R"(number is taken out)";

// Loaded, it is read one way at once and the file stays as it is; the first save keeps the file
// as it was and the record taken out beside the mended ledger, and says where; the launches
// between them keep nothing.
TEST(DataStoreFile, ALedgerThatReadsTwoWaysIsMendedAndTheFileKept) {
  namespace lt = ledger_testing;
  lt::DataHome home;
  fs::create_directories(home.folder());
  lt::write_bytes(home.data_file(), kReadsTwoWays);
  FixedClock clock(kNow);
  const std::string as_written = (home.folder() / "tallyvane_data.json.before-repair-20240311-101500").string();
  const std::string taken_out = (home.folder() / "tallyvane_data.json.duplicate-invoices-20240311-101500.json").string();

  DataStore store = DataStore::load(clock);
  ASSERT_TRUE(store.load_problem);
  EXPECT_EQ(*store.load_problem, "The data file " + home.data_file().string() +
                                     " was written by an earlier version and could be read two ways. Tallyvane reads "
                                     "it one way: " + kMendedTwoWays + ". The file stays as it is until the first "
                                     "save, which keeps it as " + as_written +
                                     " and the invoice records taken out in " + taken_out + ".");
  ASSERT_EQ(clients(store).size(), 3u);
  EXPECT_EQ(clients(store)[2].id, "c1-2");
  EXPECT_EQ(store.data.weeks["2024-03-11"][0].clientId, "c1-2");
  EXPECT_EQ(store.data.weeks["2024-03-11"][1].clientId, "c1");
  ASSERT_EQ(store.data.invoices.size(), 2u);
  EXPECT_EQ(store.data.invoices[0].invoiceNumber, "INV-001");
  EXPECT_EQ(store.data.invoices[1].clientId, "c1-2");
  clock.set(kNow + 1h);
  EXPECT_TRUE(DataStore::load(clock).load_problem);
  EXPECT_EQ(home.entry_count(), 1);
  EXPECT_EQ(lt::read_bytes(home.data_file()), kReadsTwoWays);

  // A first save that fails keeps nothing; the next keeps it all once.
  const StoreData mended = store.data;
  store.data.clients[0].hourlyRate = std::numeric_limits<double>::quiet_NaN();
  ASSERT_FALSE(store.save().ok());
  EXPECT_EQ(home.entry_count(), 1);
  EXPECT_FALSE(store.notice);
  store.data = mended;
  ASSERT_TRUE(store.save().ok());
  ASSERT_TRUE(store.notice);
  EXPECT_EQ(*store.notice, "The data file " + home.data_file().string() +
                               " could be read two ways and is now read one way: " + kMendedTwoWays +
                               ". The file as the earlier version wrote it is kept as " + as_written +
                               ". The invoice records taken out are kept in " + taken_out + ".");
  EXPECT_EQ(lt::read_bytes(as_written), kReadsTwoWays);
  auto records = json::parse_text<std::vector<InvoiceRecord>>(lt::read_bytes(taken_out));
  ASSERT_TRUE(records.ok()) << records.error();
  EXPECT_EQ(*records, (std::vector<InvoiceRecord>{
                          InvoiceRecord{.clientId = "c1", .clientName = "Acme", .month = "2024-02-01"}}));
  const DataStore reloaded = DataStore::load(clock);
  EXPECT_FALSE(reloaded.load_problem);
  EXPECT_EQ(reloaded.data, mended);

  store.notice.reset();
  ASSERT_TRUE(store.save().ok());
  EXPECT_FALSE(store.notice);
  EXPECT_EQ(home.entry_count(), 3);
}

TEST(DataStoreFile, UnusableFileIsSetAsideOnceByTheFirstSave) {
  const std::string deep = R"({"x":)" + std::string(100000, '[');
  const std::string contents[] = {
      R"({"clients":[],"clients":[]})", "\xEF\xBB\xBF{}", "{} x", deep, "{\"clients\":[{\"name\":\"\xC3\x28\"}]}",
      R"({"clients":[{"hourlyRate":1e400}]})", "{}", "[]", R"([[], {}, []])", "null", kPackageJson, kSettingsText,
  };
  for (const std::string& bytes : contents) {
    SCOPED_TRACE(bytes.substr(0, 40));
    ledger_testing::DataHome home;
    fs::create_directories(home.folder());
    ledger_testing::write_bytes(home.data_file(), bytes);
    FixedClock clock(kNow);

    DataStore store = DataStore::load(clock);
    EXPECT_EQ(store.data, StoreData{});
    ASSERT_TRUE(store.load_problem);
    EXPECT_NE(store.load_problem->find("tallyvane_data.json.unreadable-20240311-101500"), std::string::npos)
        << *store.load_problem;

    // Launches that save nothing (a second launch hands over to the running window) leave the
    // file exactly where it is, with no copy beside it.
    clock.set(kNow + 1h);
    DataStore again = DataStore::load(clock);
    ASSERT_TRUE(again.load_problem);
    EXPECT_TRUE(aside_copies(home.folder()).empty());
    EXPECT_EQ(ledger_testing::read_bytes(home.data_file()), bytes);

    store.data.clients.push_back(Client{.id = "c1"});
    ASSERT_TRUE(store.save().ok());
    ASSERT_TRUE(store.save().ok());
    const auto copies = aside_copies(home.folder());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].filename(), "tallyvane_data.json.unreadable-20240311-101500");
    EXPECT_EQ(ledger_testing::read_bytes(copies[0]), bytes);
    EXPECT_EQ(clients(DataStore::load(clock)).size(), 1u);
  }
}

TEST(DataStoreFile, AHugeFileIsRefusedWithItsSizeAndSetAsideWithoutACopy) {
  ledger_testing::DataHome home;
  fs::create_directories(home.folder());
  const std::uintmax_t size = testing::make_sparse_file(home.data_file());
  ASSERT_NE(size, 0u) << "the file system makes no sparse file";
  FixedClock clock(kNow);
  DataStore store = DataStore::load(clock);
  ASSERT_TRUE(store.load_problem);
  EXPECT_NE(store.load_problem->find(home.data_file().string() + " is too large to read (" + size_text(size) +
                                     ", more than 256 MiB)"),
            std::string::npos)
      << *store.load_problem;
  EXPECT_EQ(store.load_problem->find("std::"), std::string::npos) << *store.load_problem;
  ASSERT_TRUE(store.save().ok());
  const auto copies = aside_copies(home.folder());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(fs::file_size(copies[0]), size);
  EXPECT_EQ(ledger_testing::read_bytes(home.data_file()), ledger_testing::golden("empty-store.json"));
}

TEST(DataStoreFile, ALinkedDataFileIsSavedThroughTheLink) {
  ledger_testing::DataHome home;
  ledger_testing::TempFolder synced;
  fs::create_directories(home.folder());
  const fs::path target = synced.path() / "ledger.json";
  ledger_testing::write_bytes(target, ledger_testing::golden("empty-store.json"));
  fs::create_symlink(target, home.data_file());
  FixedClock clock(kNow);
  DataStore store = DataStore::load(clock);
  EXPECT_FALSE(store.load_problem);
  store.data.clients.push_back(Client{.id = "c1", .name = "Acme"});
  ASSERT_TRUE(store.save().ok());
  EXPECT_TRUE(fs::is_symlink(home.data_file()));
  EXPECT_EQ(fs::read_symlink(home.data_file()), target);
  EXPECT_EQ(clients(DataStore::load(clock)).size(), 1u);
  EXPECT_TRUE(home.temp_files().empty());
  EXPECT_TRUE(temp_files_of(target.string()).empty());

  // An unreadable file behind the link is set aside beside itself; the link stays.
  ledger_testing::write_bytes(target, "{broken");
  DataStore broken = DataStore::load(clock);
  ASSERT_TRUE(broken.load_problem);
  ASSERT_TRUE(broken.save().ok());
  EXPECT_TRUE(fs::is_symlink(home.data_file()));
  EXPECT_EQ(ledger_testing::read_bytes(synced.path() / "ledger.json.unreadable-20240311-101500"), "{broken");
  EXPECT_EQ(ledger_testing::read_bytes(target), ledger_testing::golden("empty-store.json"));
}

TEST(DataStoreFile, ALinkToNothingIsNamedAndNeverReplaced) {
  ledger_testing::DataHome home;
  ledger_testing::TempFolder drive;
  fs::create_directories(home.folder());
  const fs::path target = drive.path() / "unmounted" / "ledger.json";
  fs::create_symlink(target, home.data_file());
  FixedClock clock(kNow);
  DataStore store = DataStore::load(clock);
  EXPECT_EQ(store.data, StoreData{});
  ASSERT_TRUE(store.load_problem);
  EXPECT_NE(store.load_problem->find(target.string()), std::string::npos) << *store.load_problem;

  // Not even once the target's folder is back: the ledger in memory is not the one it holds.
  fs::create_directories(target.parent_path());
  store.data.clients.push_back(Client{.id = "c1"});
  auto failed = store.save();
  ASSERT_FALSE(failed.ok());
  EXPECT_NE(failed.error().find(target.string()), std::string::npos) << failed.error();
  EXPECT_TRUE(fs::is_symlink(home.data_file()));
  EXPECT_EQ(fs::read_symlink(home.data_file()), target);
  EXPECT_FALSE(fs::exists(target));
}

TEST(DataStoreFile, AFileInTheDataFolderPlaceIsNamedAtLoadAndInEverySave) {
  ledger_testing::DataHome home;
  fs::create_directories(home.share());
  ledger_testing::write_bytes(home.folder(), "not a folder");
  FixedClock clock(kNow);
  DataStore store = DataStore::load(clock);
  ASSERT_TRUE(store.load_problem);
  EXPECT_NE(store.load_problem->find(home.folder().string()), std::string::npos) << *store.load_problem;
  auto failed = store.save();
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "Cannot create the data folder " + home.folder().string() + ": File exists (os error 17)");
  EXPECT_EQ(ledger_testing::read_bytes(home.folder()), "not a folder");
}

TEST(DataStoreFile, UnusableEntryThatCannotBeCopiedBlocksEverySave) {
  ledger_testing::DataHome home;
  fs::create_directories(home.data_file() / "inside");
  FixedClock clock(kNow);
  DataStore store = DataStore::load(clock);
  EXPECT_EQ(store.data, StoreData{});
  ASSERT_TRUE(store.load_problem);
  ASSERT_TRUE(store.save_blocked);

  store.data.clients.push_back(Client{.id = "c1"});
  auto failed = store.save();
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), *store.save_blocked);
  EXPECT_NE(failed.error().find("will not save over it"), std::string::npos) << failed.error();
  EXPECT_TRUE(fs::is_directory(home.data_file() / "inside"));
}

// Two copies of the program on one data file (a second login session), or a sync tool that
// replaces it: a save never drops what another program saved since this one read the file.
// A long ledger's save gives the file it replaces a second name, which goes once the save is done:
// the next save still finds the file as this one left it, and nothing stays beside it. A second
// name that an exit left before it went is removed at the next start, which reads the ledger as
// it is and writes nothing.
TEST(DataStoreFile, TheSecondNameOfAReplacedLedgerNeverStaysBehind) {
  ledger_testing::DataHome home;
  FixedClock clock(kNow);
  DataStore store = DataStore::load(clock);
  for (int w = 0; w < 400; ++w) {
    WeekRows rows(10, RowData{"c1", "Acme", "Design", "Weekly sync and follow-up", {"1.5", "2h", "", "", "", "", ""}});
    store.data.weeks[format_date(add_days(make_date(2020, 1, 6), 7LL * w))] = std::move(rows);
  }
  const auto beside = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(home.folder())) {
      if (entry.path() != home.data_file() && entry.path() != home.lock_file()) {
        names.push_back(entry.path().filename().string());
      }
    }
    return names;
  };
  for (int save = 0; save < 3; ++save) {
    store.data.weeks["2020-01-06"][0].days[0] = std::to_string(save);
    ASSERT_TRUE(store.save().ok()) << "save " << save;
  }
  ASSERT_GT(fs::file_size(home.data_file()), std::uintmax_t{1} << 20);
  wait_for_removals();
  EXPECT_EQ(beside(), std::vector<std::string>{});
  EXPECT_EQ(DataStore::load(clock).data, store.data);

  const std::string written = ledger_testing::read_bytes(home.data_file());
  const fs::path left = home.folder() / "tallyvane_data.json.0123abcd.old";
  fs::create_hard_link(home.data_file(), left);
  const DataStore started = DataStore::load(clock);
  wait_for_removals();
  EXPECT_EQ(beside(), std::vector<std::string>{});
  EXPECT_EQ(started.data, store.data);
  EXPECT_FALSE(started.load_problem);
  EXPECT_TRUE(ledger_testing::read_bytes(home.data_file()) == written);
}

TEST(DataStoreFile, ASaveNeverDropsWhatAnotherProgramSavedSince) {
  namespace lt = ledger_testing;
  const FixedClock clock(kNow);
  const auto another_copy_saves = [&](const fs::path&) {
    DataStore other = DataStore::load(clock);
    ASSERT_TRUE(save_client(other, Client{.id = "c1", .name = "Acme", .billingModel = "hourly"}, clock).ok());
  };
  struct Case {
    const char* what;
    bool file_at_load;
    std::function<void(const fs::path& file)> other_program;  // after this copy's load
    bool refused;
  };
  const Case cases[] = {
      {"another copy saved its own client", true, another_copy_saves, true},
      {"another copy made the file", false, another_copy_saves, true},
      {"other bytes written in place", true, [](const fs::path& file) { std::ofstream(file, std::ios::app) << "\n"; },
       true},
      {"bytes of the same length written in place at a later time", true,
       [](const fs::path& file) {
         std::string bytes = lt::read_bytes(file);
         // Another ledger of the same length: an unknown key is skipped when read.
         bytes.replace(bytes.find("\"clients\""), 9, "\"Clients\"");
         const auto modified = fs::last_write_time(file);
         std::fstream(file, std::ios::in | std::ios::out) << bytes;
         fs::last_write_time(file, modified + 1s);
       },
       true},
      // rsync --inplace --times, or an editor that keeps the time: only the status-change time,
      // which no program sets, tells.
      {"bytes of the same length written in place with the time set back", true,
       [](const fs::path& file) {
         std::string bytes = lt::read_bytes(file);
         bytes.replace(bytes.find("\"clients\""), 9, "\"Clients\"");
         const auto modified = fs::last_write_time(file);
         std::fstream(file, std::ios::in | std::ios::out) << bytes;
         fs::last_write_time(file, modified);
       },
       true},
      {"removed and written anew at the same size with the time set back", true,
       [](const fs::path& file) {
         std::string bytes = lt::read_bytes(file);
         bytes.replace(bytes.find("\"clients\""), 9, "\"Clients\"");
         const auto modified = fs::last_write_time(file);
         fs::remove(file);
         lt::write_bytes(file, bytes);
         fs::last_write_time(file, modified);
       },
       true},
      {"the same bytes written back under a new name and moved in", true,
       [](const fs::path& file) {
         lt::write_bytes(file.string() + ".synced", lt::read_bytes(file));
         fs::rename(file.string() + ".synced", file);
       },
       false},
      {"the file removed", true, [](const fs::path& file) { fs::remove(file); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lt::DataHome home;
    if (c.file_at_load) {
      ASSERT_TRUE(DataStore::load(clock).save().ok());
    }
    DataStore store = DataStore::load(clock);
    c.other_program(home.data_file());
    const std::string others = fs::exists(home.data_file()) ? lt::read_bytes(home.data_file()) : "";

    auto saved = save_client(store, Client{.id = "c2", .name = "Beta", .billingModel = "hourly"}, clock);
    if (!c.refused) {
      ASSERT_TRUE(saved.ok()) << saved.error();
      EXPECT_EQ(clients(DataStore::load(clock)), clients(store));
      continue;
    }
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), "The data file " + home.data_file().string() +
                                 " was changed by another program since Tallyvane read it. Nothing was saved; close "
                                 "Tallyvane and open it again to load the changes.");
    EXPECT_TRUE(clients(store).empty());
    EXPECT_EQ(lt::read_bytes(home.data_file()), others);
    // Refused every time, until the program is opened again on the new file.
    EXPECT_FALSE(store.save().ok());
    EXPECT_EQ(lt::read_bytes(home.data_file()), others);
  }
}

// Another program empties the data file, or writes something that is no ledger, while the window
// holds the ledger: the next save keeps those bytes aside, as a start-up would, and saves the
// ledger in their place, saying where they went. A file that holds a ledger, even an empty one,
// is still never replaced.
TEST(DataStoreFile, AChangedFileThatHoldsNoLedgerIsSetAsideAndTheLedgerSaved) {
  namespace lt = ledger_testing;
  const FixedClock clock(kNow);
  const char* aside_name = "tallyvane_data.json.unreadable-20240311-101500";
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"emptied", "", "EOF while parsing a value at line 1 column 0"},
      {"text that is no JSON", "Grocery list\n", "expected value at line 1 column 1"},
      {"not UTF-8", "{\"clients\": [\xFF]}", "stream did not contain valid UTF-8"},
      {"an empty object", "{}", "it holds none of clients, weeks, invoices"},
      {"an empty array", "[]", "it holds none of clients, weeks, invoices"},
      {"a package.json", kPackageJson, "it holds none of clients, weeks, invoices"},
      {"the settings file's text", kSettingsText, "it holds none of clients, weeks, invoices"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lt::DataHome home;
    DataStore store = DataStore::load(clock);
    for (const char* id : {"c1", "c2", "c3"}) {
      ASSERT_TRUE(save_client(store, Client{.id = id, .name = id, .billingModel = "hourly"}, clock).ok());
    }
    lt::write_bytes(home.data_file(), c.bytes);

    auto saved = save_client(store, Client{.id = "c4", .name = "c4", .billingModel = "hourly"}, clock);
    ASSERT_TRUE(saved.ok()) << saved.error();
    const std::string aside = (home.folder() / aside_name).string();
    ASSERT_TRUE(store.notice);
    EXPECT_EQ(*store.notice, "The data file " + home.data_file().string() + " was changed by another program and held "
                             "no ledger (" + c.reason + "). It is kept as " + aside +
                             ", and the ledger Tallyvane shows was saved in its place.");
    EXPECT_EQ(lt::read_bytes(aside), c.bytes);
    EXPECT_EQ(clients(DataStore::load(clock)).size(), 4u);
    // The next save finds its own file again.
    store.notice.reset();
    ASSERT_TRUE(store.save().ok());
    EXPECT_FALSE(store.notice);
    EXPECT_EQ(aside_copies(home.folder()).size(), 1u);
  }

  // A save that fails after the other file was set aside puts it back as it was.
  {
    lt::DataHome home;
    DataStore store = DataStore::load(clock);
    ASSERT_TRUE(save_client(store, Client{.id = "c1", .name = "c1", .billingModel = "hourly"}, clock).ok());
    lt::write_bytes(home.data_file(), "");
    store.data.clients[0].hourlyRate = std::numeric_limits<double>::quiet_NaN();
    ASSERT_FALSE(store.save().ok());
    EXPECT_FALSE(store.notice);
    EXPECT_EQ(lt::read_bytes(home.data_file()), "");
    EXPECT_TRUE(aside_copies(home.folder()).empty());
  }

  // An empty ledger is a ledger: it is the other program's, and stays.
  for (const std::string& ledger : {lt::golden("empty-store.json"), std::string(R"({"invoices": []})")}) {
    SCOPED_TRACE(ledger);
    lt::DataHome home;
    DataStore store = DataStore::load(clock);
    ASSERT_TRUE(save_client(store, Client{.id = "c1", .name = "c1", .billingModel = "hourly"}, clock).ok());
    lt::write_bytes(home.data_file(), ledger);
    auto refused = save_client(store, Client{.id = "c2", .name = "c2", .billingModel = "hourly"}, clock);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("was changed by another program since Tallyvane read it"), std::string::npos);
    EXPECT_EQ(lt::read_bytes(home.data_file()), ledger);
    EXPECT_FALSE(store.notice);
  }
}

// The settings were saved with Sunday as the first day, and the program was killed before the
// moved hours were: the next start puts the Monday weeks on Sunday, in memory, and leaves the
// file as it is until the next save writes them.
TEST(DataStoreFile, WeeksOffTheConfiguredFirstDayAreMovedAtStartUp) {
  ledger_testing::DataHome home;
  FixedClock clock(kNow);
  ASSERT_TRUE(update_settings(clock, [](Config& c) -> Status {
                c.week_start_day = 0;
                return {};
              }).ok());
  DataStore first = DataStore::load(clock);
  first.data.weeks = {
      {"2024-03-11", {RowData{.clientId = "c1", .days = {"2", "", "", "", "", "", "1"}}}},
      {"2024-03-17", {RowData{.clientId = "c2", .days = {"3", "", "", "", "", "", ""}}}},
      {"week one", {RowData{.clientId = "c3", .days = {"4", "", "", "", "", "", ""}}}},
  };
  ASSERT_TRUE(first.save().ok());
  const std::string bytes = ledger_testing::read_bytes(home.data_file());

  DataStore store = DataStore::load(clock);
  EXPECT_EQ(store.data.weeks,
            (std::map<std::string, WeekRows>{
                {"2024-03-10", {RowData{.clientId = "c1", .days = {"", "2", "", "", "", "", ""}}}},
                {"2024-03-17",
                 {RowData{.clientId = "c2", .days = {"3", "", "", "", "", "", ""}},
                  RowData{.clientId = "c1", .days = {"1", "", "", "", "", "", ""}}}},
                {"week one", {RowData{.clientId = "c3", .days = {"4", "", "", "", "", "", ""}}}},
            }));
  EXPECT_EQ(ledger_testing::read_bytes(home.data_file()), bytes);
  ASSERT_TRUE(store.save().ok());
  EXPECT_EQ(DataStore::load(clock).data, store.data);
}

}  // namespace
}  // namespace tv
