// The settings file: the load chain, the exact saved bytes, failed saves, keeping unusable
// files, and the settings lock.
#include "retainer/settings/config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "retainer/settings/config_defaults.h"
#include "test_support/settings_test_env.h"
#include "test_support/sparse_file.h"
#include "support/clock.h"
#include "support/files.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::write_bytes;

// 2026-03-15 10:15:00 UTC.
const TimePoint kNow = std::chrono::sys_days{std::chrono::year{2026} / 3 / 15} + std::chrono::hours{10} +
                       std::chrono::minutes{15};

class ConfigFileTest : public testing::SettingsTest {
 protected:
  FixedClock clock_{kNow};
};

// Marks which source a load used: the legacy file names its consultant "Legacy".
constexpr const char* kLegacyText = "consultant_name=Legacy\nweek_start_day=2\n";
constexpr const char* kDirectory = "<a folder>";

TEST_F(ConfigFileTest, LoadChain) {
  struct Case {
    const char* name;
    std::optional<std::string> settings;  // bytes of the settings file, or kDirectory
    bool legacy;
    std::string want_name;
    std::function<void(const Config&)> check;
  };
  const auto legacy_values = [](const Config& c) {
    EXPECT_EQ(c.week_start_day, 2);
    EXPECT_TRUE(c.check_updates);  // the older file starts from the defaults
    EXPECT_TRUE(c.auto_save);
  };
  const auto default_values = [](const Config& c) { EXPECT_EQ(c, default_config()); };
  const std::string array27 =
      R"([false,"","","","","","","",0,"","","","","",0,"","",0,false,false,false,false,"",false,false,false,1])";
  const Case cases[] = {
      {"nothing at all", std::nullopt, false, "", default_values},
      {"empty object", "{}", false, "",
       [](const Config& c) {
         EXPECT_EQ(c.week_start_day, 0);  // missing keys are empty, not the defaults
         EXPECT_FALSE(c.check_updates);
         EXPECT_FALSE(c.auto_save);
         EXPECT_EQ(c.date_format, "local");
         EXPECT_EQ(c.invoice_terms, "Due on receipt");
         EXPECT_EQ(c.tax_label, "Tax");
         EXPECT_EQ(c.invoice_number_prefix, "INV");
         EXPECT_EQ(c.next_invoice_number, 1u);
         EXPECT_EQ(c.tax_rate, 0.0);
         EXPECT_EQ(c.update_source_url, "");
         EXPECT_EQ(c.currency_code, "USD");
         EXPECT_EQ(c.currency_symbol, "$");
       }},
      {"empty object beside the older file", "{}", true, "",
       [](const Config& c) { EXPECT_EQ(c.week_start_day, 0); }},
      {"values normalised", R"({"consultant_name":"Json","week_start_day":9,"tax_rate":150})", true, "Json",
       [](const Config& c) {
         EXPECT_EQ(c.week_start_day, 6);
         EXPECT_EQ(c.tax_rate, 100.0);
       }},
      {"array form", R"([true,"Ann"])", false, "Ann",
       [](const Config& c) {
         EXPECT_TRUE(c.check_updates);
         EXPECT_FALSE(c.auto_save);
         EXPECT_EQ(c.week_start_day, 0);
       }},
      {"unknown keys skipped",
       R"({"consultant_logo_source_path":"/x.png","extra":{"a":[1,null]},"consultant_name":"Json"})", false,
       "Json", [](const Config& c) { EXPECT_EQ(c.consultant_logo_path, ""); }},
      {"integral tax rate", R"({"consultant_name":"Json","tax_rate":8})", false, "Json",
       [](const Config& c) { EXPECT_EQ(c.tax_rate, 8.0); }},
      {"week 256", R"({"week_start_day":256})", true, "Legacy", legacy_values},
      {"week 3.0", R"({"week_start_day":3.0})", true, "Legacy", legacy_values},
      {"week -1", R"({"week_start_day":-1})", true, "Legacy", legacy_values},
      {"week as text", R"({"week_start_day":"3"})", true, "Legacy", legacy_values},
      {"next 4294967296", R"({"next_invoice_number":4294967296})", true, "Legacy", legacy_values},
      {"null text", R"({"consultant_name":null})", true, "Legacy", legacy_values},
      {"key twice", R"({"consultant_name":"A","consultant_name":"B"})", true, "Legacy", legacy_values},
      {"key twice, no older file", R"({"tax_label":"A","tax_label":"B"})", false, "", default_values},
      {"zero bytes", "", false, "", default_values},
      {"invalid UTF-8", "{\"consultant_name\":\"\xff\"}", false, "", default_values},
      {"byte-order mark", "\xEF\xBB\xBF{}", false, "", default_values},
      {"tax rate out of range", R"({"tax_rate":1e400})", false, "", default_values},
      {"27 values", array27, false, "", default_values},
      {"trailing text", "{} x", true, "Legacy", legacy_values},
      {"not an object", "\"settings\"", true, "Legacy", legacy_values},
      {"a folder in its place", kDirectory, true, "Legacy", legacy_values},
      {"no settings file, older file", std::nullopt, true, "Legacy", legacy_values},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(settings_dir());
    fs::create_directories(settings_dir());
    if (c.settings && *c.settings == kDirectory) {
      write_bytes(settings_file() / "inside", "keep");
    } else if (c.settings) {
      write_bytes(settings_file(), *c.settings);
    }
    if (c.legacy) write_bytes(legacy_file(), kLegacyText);

    const Config loaded = Config::load();
    EXPECT_EQ(loaded.consultant_name, c.want_name);
    c.check(loaded);
    EXPECT_EQ(normalize_config(loaded), loaded) << "a load answers canonical settings";
    // A load writes nothing: an unusable file stays exactly as it was.
    if (c.settings && *c.settings == kDirectory) {
      EXPECT_EQ(read_bytes(settings_file() / "inside"), "keep");
    } else if (c.settings) {
      EXPECT_EQ(read_bytes(settings_file()), *c.settings);
    }
    EXPECT_TRUE(other_files().empty());
  }
}

TEST_F(ConfigFileTest, LoadCreatesTheSettingsFolder) {
  ASSERT_FALSE(fs::exists(settings_dir()));
  (void)Config::load();
  EXPECT_TRUE(fs::is_directory(settings_dir()));
}

TEST_F(ConfigFileTest, OlderFileIsReadAgainAtEveryLoadUntilTheSettingsFileIsUsable) {
  write_bytes(settings_file(), "{oops");
  write_bytes(legacy_file(), kLegacyText);
  EXPECT_EQ(Config::load().consultant_name, "Legacy");
  write_bytes(legacy_file(), "consultant_name=Edited\n");
  EXPECT_EQ(Config::load().consultant_name, "Edited");
  write_bytes(settings_file(), R"({"consultant_name":"Json"})");
  EXPECT_EQ(Config::load().consultant_name, "Json");
  EXPECT_EQ(read_bytes(legacy_file()), "consultant_name=Edited\n");  // never touched
}

TEST_F(ConfigFileTest, SavedFileHasTheExactLayout) {
  Config record;
  record.check_updates = true;
  record.consultant_name = "Ann \"Northwind\" M\u00FCller";
  record.consultant_logo_path = "/home/ann/logo.png";
  record.export_folder = "/home/ann/Exports";
  record.update_source_url = "https://example.com/update.json";
  record.date_format = "iso";
  record.week_start_day = 1;
  record.currency_code = "EUR";
  record.currency_symbol = "\u20AC";
  record.consultant_address = "Hauptstra\u00DFe 1\n10115 Berlin";
  record.invoice_terms = "Net 14";
  record.tax_label = "VAT";
  record.tax_rate = 8;
  record.payment_instructions = "IBAN DE00\tBIC X";
  record.invoice_number_prefix = "NW";
  record.next_invoice_number = 42;
  record.notes_wrap = true;
  record.active_client_id = "c-1";
  record.auto_save = true;
  record.crash_reporting_enabled = true;
  ASSERT_TRUE(update_settings(clock_, [&](Config& c) -> Status {
    c = record;
    return {};
  }).ok());
  EXPECT_EQ(read_bytes(settings_file()), testing::golden("saved_settings.json"));
  EXPECT_EQ(Config::load(), record);  // what is saved, the next load sees
  EXPECT_TRUE(temp_files_of(settings_file()).empty());
}

TEST_F(ConfigFileTest, SaveWritesANormalisedCopyAndLeavesTheCallersRecord) {
  Config seen;
  ASSERT_TRUE(update_settings(clock_, [&](Config& c) -> Status {
    c.tax_rate = -5;
    c.next_invoice_number = 0;
    c.week_start_day = 200;
    seen = c;
    const Config before = c;
    EXPECT_TRUE(Config::save(c, clock_).ok());
    EXPECT_EQ(c, before);
    return {};
  }).ok());
  const std::string text = read_bytes(settings_file());
  EXPECT_NE(text.find("\"tax_rate\": 0.0,\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"next_invoice_number\": 1,\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"week_start_day\": 6,\n"), std::string::npos) << text;
  EXPECT_EQ(seen.tax_rate, -5);
}

TEST_F(ConfigFileTest, LegacyNotANumberTaxRateSurvivesASaveAndLoad) {
  write_bytes(legacy_file(), "tax_rate=nan\nconsultant_name=Legacy\n");
  ASSERT_TRUE(update_settings(clock_, [](Config&) -> Status { return {}; }).ok());
  const Config c = Config::load();
  EXPECT_EQ(c.consultant_name, "Legacy");  // the settings file read back, it did not fall back
  EXPECT_EQ(c.tax_rate, 0.0);
  EXPECT_EQ(read_bytes(legacy_file()), "tax_rate=nan\nconsultant_name=Legacy\n");
}

TEST_F(ConfigFileTest, SaveOnlyUnderTheSettingsLock) {
  EXPECT_FALSE(Config::save(default_config(), clock_).ok());
  EXPECT_FALSE(fs::exists(settings_file()));

  // A change inside a change would deadlock or lose the inner one; it is refused instead.
  Status inner;
  ASSERT_TRUE(update_settings(clock_, [&](Config& c) -> Status {
    c.consultant_name = "outer";
    inner = update_settings(clock_, [](Config& c2) -> Status {
      c2.consultant_name = "inner";
      return {};
    });
    return {};
  }).ok());
  EXPECT_FALSE(inner.ok());
  EXPECT_EQ(Config::load().consultant_name, "outer");
  // The lock is free again afterwards.
  EXPECT_TRUE(update_settings(clock_, [](Config&) -> Status { return {}; }).ok());
}

TEST_F(ConfigFileTest, ChangeThatFailsOrKeepsWritesNothing) {
  struct Case {
    const char* name;
    std::optional<std::string> file;
    Result<SettingsWrite> answer;
    std::string want_error;  // empty: success
  };
  const Case cases[] = {
      {"failed change", R"({"consultant_name":"Before"})", fail("Invoice not found"), "Invoice not found"},
      {"nothing to store", R"({"consultant_name":"Before"})", SettingsWrite::Keep, ""},
      {"nothing to store, no file yet", std::nullopt, SettingsWrite::Keep, ""},
      {"nothing to store, unusable file", "{broken", SettingsWrite::Keep, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(settings_dir());
    if (c.file) write_bytes(settings_file(), *c.file);
    const Status st = update_settings(clock_, [&](Config& cfg) {
      cfg.consultant_name = "After";
      return c.answer;
    });
    EXPECT_EQ(st.ok() ? std::string() : st.error(), c.want_error);
    if (c.file) {
      EXPECT_EQ(read_bytes(settings_file()), *c.file);
    } else {
      EXPECT_FALSE(fs::exists(settings_file()));
    }
    EXPECT_TRUE(other_files().empty());
  }
  // A change that always saves stops at its own failure too.
  const Status st = update_settings(clock_, [](Config& cfg) -> Status {
    cfg.consultant_name = "After";
    return fail("Client not found");
  });
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error(), "Client not found");
  EXPECT_EQ(read_bytes(settings_file()), "{broken");
}

// A saved change whose other half failed is taken back, field by field; what another change of
// the settings stored since (an invoice number handed out meanwhile) stays.
TEST_F(ConfigFileTest, TakingBackAChangeLeavesLaterChangesOfOtherFieldsAndOfItsOwn) {
  ASSERT_TRUE(update_settings(clock_, [](Config& c) -> Status {
                c.consultant_name = "Before";
                c.next_invoice_number = 5;
                c.tax_rate = 5;
                return {};
              }).ok());
  const Config before = Config::load();
  Config changed;
  ASSERT_TRUE(update_settings(clock_, [&](Config& c) -> Status {
                c.consultant_name = "After";
                c.week_start_day = 0;
                c.next_invoice_number = 9;
                changed = c;
                return {};
              }).ok());
  ASSERT_TRUE(update_settings(clock_, [](Config& c) -> Status {
                c.next_invoice_number = 10;
                c.tax_rate = 7.5;
                return {};
              }).ok());

  ASSERT_TRUE(take_back_settings(clock_, before, changed).ok());
  Config want = before;
  want.next_invoice_number = 10;
  want.tax_rate = 7.5;
  EXPECT_EQ(Config::load(), want);

  // Nothing left to take back: the file is not written again.
  const auto written = fs::last_write_time(settings_file());
  const std::string bytes = read_bytes(settings_file());
  ASSERT_TRUE(take_back_settings(clock_, before, changed).ok());
  EXPECT_EQ(read_bytes(settings_file()), bytes);
  EXPECT_EQ(fs::last_write_time(settings_file()), written);
}

TEST_F(ConfigFileTest, NoConfigurationFolder) {
  env_.set("XDG_CONFIG_HOME", std::nullopt);
  env_.set("HOME", std::nullopt);
  EXPECT_EQ(Config::load(), default_config());
  const Status st = update_settings(clock_, [](Config&) -> Status { return {}; });
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error(), "Cannot determine config path");
}

TEST_F(ConfigFileTest, FailedSavesNameTheFileAndLeaveThePreviousOne) {
  struct Case {
    const char* name;
    std::function<void()> break_it;
    std::function<void()> check_intact;
    std::string reason;  // after "Cannot save <settings file>: "
  };
  const std::string previous = R"({"consultant_name":"Previous","next_invoice_number":7})";
  const Case cases[] = {
      {"lock file path is a folder",
       [&] {
         write_bytes(settings_file(), previous);
         write_bytes(settings_dir() / "tallyvane_config.json.lock" / "x", "x");
       },
       [&] {
         EXPECT_EQ(read_bytes(settings_file()), previous);
         EXPECT_EQ(Config::load().next_invoice_number, 7u);
       },
       settings_file().string() + ".lock: Is a directory (os error 21)"},
      {"settings file path is a folder",
       [&] { write_bytes(settings_file() / "inside", previous); },
       [&] { EXPECT_EQ(read_bytes(settings_file() / "inside"), previous); },
       "it is a folder, not a file"},
      {"settings folder path is a file",
       [&] { write_bytes(settings_dir(), previous); },
       [&] { EXPECT_EQ(read_bytes(settings_dir()), previous); },
       "Not a directory (os error 20)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(settings_dir());
    c.break_it();
    const Status st = update_settings(clock_, [](Config& cfg) -> Status {
      cfg.consultant_name = "New";
      return {};
    });
    ASSERT_FALSE(st.ok());
    // The file that could not be written, then the reason in the system's own words.
    EXPECT_EQ(st.error(), "Cannot save " + settings_file().string() + ": " + c.reason);
    c.check_intact();
  }
}

TEST_F(ConfigFileTest, UnusableFileIsKeptBeforeASaveReplacesIt) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"syntax error", "{\"consultant_name\": \"Ann\", \"next_invoice_number\": 57,}"},
      {"key twice", R"({"next_invoice_number":57,"next_invoice_number":58})"},
      {"invalid UTF-8", "{\"consultant_name\":\"\xc3\x28\",\"next_invoice_number\":57}"},
      {"byte-order mark", "\xEF\xBB\xBF{\"next_invoice_number\":57}"},
      {"zero bytes", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(settings_dir());
    write_bytes(settings_file(), c.bytes);
    ASSERT_TRUE(update_settings(clock_, [](Config& cfg) -> Status {
      cfg.compact_view = true;
      return {};
    }).ok());
    ASSERT_EQ(other_files(), std::vector<std::string>{"tallyvane_config.json.unreadable-20260315-101500"});
    EXPECT_EQ(read_bytes(settings_dir() / other_files()[0]), c.bytes);
    EXPECT_TRUE(Config::load().compact_view);  // the new file is usable
    // Once usable, the file is simply replaced: no second copy.
    ASSERT_TRUE(update_settings(clock_, [](Config&) -> Status { return {}; }).ok());
    EXPECT_EQ(other_files().size(), 1u);
  }
}

TEST_F(ConfigFileTest, AHugeFileIsRefusedWithItsSizeAndSetAsideByRenaming) {
  const std::uintmax_t size = testing::make_sparse_file(settings_file());
  ASSERT_NE(size, 0u) << "the file system makes no sparse file";
  EXPECT_EQ(Config::load(), default_config());
  const auto problem = settings_problem_at_start();
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find(settings_file().string() + " is too large to read (" + size_text(size) + ", more than 16 MiB)"),
            std::string::npos)
      << *problem;
  ASSERT_TRUE(update_settings(clock_, [](Config&) -> Status { return {}; }).ok());
  ASSERT_EQ(other_files(), std::vector<std::string>{"tallyvane_config.json.unreadable-20260315-101500"});
  EXPECT_EQ(fs::file_size(settings_dir() / other_files()[0]), size);
  EXPECT_EQ(Config::load(), default_config());
}

TEST_F(ConfigFileTest, AnUnusableFileIsNamedAtStartUpWithTheSettingsInUse) {
  struct Case {
    const char* name;
    std::optional<std::string> settings;
    bool legacy;
    std::vector<std::string> want;  // pieces of the notice; empty: no notice
  };
  const Case cases[] = {
      {"no file", std::nullopt, false, {}},
      {"usable file", R"({"consultant_name":"Ann"})", false, {}},
      {"unusable file", "{broken", false,
       {settings_file().string(), "kept", "unreadable-", "the default settings", "saved"}},
      {"unusable file beside the older file", "{broken", true, {settings_file().string(), legacy_file().string()}},
      {"not UTF-8", "{\"consultant_name\":\"\xc3\x28\"}", false, {"stream did not contain valid UTF-8"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(settings_dir());
    if (c.settings) write_bytes(settings_file(), *c.settings);
    if (c.legacy) write_bytes(legacy_file(), kLegacyText);
    const auto problem = settings_problem_at_start();
    ASSERT_EQ(problem.has_value(), !c.want.empty()) << problem.value_or("");
    for (const auto& piece : c.want) EXPECT_NE(problem->find(piece), std::string::npos) << piece << " in " << *problem;
    // Looking writes nothing.
    EXPECT_TRUE(other_files().empty());
    if (c.settings) EXPECT_EQ(read_bytes(settings_file()), *c.settings);
  }
}

// A FIFO, a folder, or a link to one in the settings file's place: the start-up text says what
// it is and that the settings will not be saved, and every save is refused, naming it; it is
// neither set aside nor replaced.
TEST_F(ConfigFileTest, WhatIsNoFileInTheSettingsFilesPlaceIsNeverReplaced) {
  const fs::path pipe = root_ / "elsewhere" / "pipe";
  struct Case {
    const char* name;
    std::function<void()> arrange;
    fs::path written;  // where the save would have written
    const char* what;
    const char* at_start;
  };
  const Case cases[] = {
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(settings_file().c_str(), 0600), 0); }, settings_file(),
       "it is a named pipe (FIFO), not a file", "it is a named pipe (FIFO), not a file"},
      {"link to a FIFO",
       [&] {
         fs::create_directories(pipe.parent_path());
         ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
         fs::create_symlink(pipe, settings_file());
       },
       pipe, "it is a named pipe (FIFO), not a file", "it is a link to a named pipe (FIFO), not to a file"},
      {"folder", [&] { fs::create_directories(settings_file()); }, settings_file(), "it is a folder, not a file",
       "it is a folder, not a file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(settings_dir());
    fs::remove_all(pipe.parent_path());
    fs::create_directories(settings_dir());
    c.arrange();
    const auto before = fs::symlink_status(settings_file()).type();
    const auto problem = settings_problem_at_start();
    ASSERT_TRUE(problem);
    EXPECT_EQ(*problem, "The settings file " + settings_file().string() + " cannot be used: " + c.at_start +
                            ". Tallyvane uses the default settings and cannot save the settings until it is moved out "
                            "of the way.");
    const Status st = update_settings(clock_, [](Config& cfg) -> Status {
      cfg.consultant_name = "New";
      return {};
    });
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error(), "Cannot save " + c.written.string() + ": " + c.what);
    EXPECT_EQ(fs::symlink_status(settings_file()).type(), before);
    EXPECT_TRUE(other_files().empty());
  }
}

TEST_F(ConfigFileTest, ALinkedSettingsFileIsSavedThroughTheLink) {
  const fs::path synced = root_ / "synced";
  const fs::path target = synced / "settings.json";
  write_bytes(target, R"({"consultant_name":"Ann","next_invoice_number":57})");
  fs::create_directories(settings_dir());
  fs::create_symlink(target, settings_file());
  EXPECT_EQ(Config::load().next_invoice_number, 57u);
  ASSERT_TRUE(update_settings(clock_, [](Config& c) -> Status {
    c.next_invoice_number = 58;
    return {};
  }).ok());
  EXPECT_TRUE(fs::is_symlink(settings_file()));
  EXPECT_EQ(Config::load().next_invoice_number, 58u);
  EXPECT_NE(read_bytes(target).find("\"next_invoice_number\": 58"), std::string::npos);
  EXPECT_TRUE(other_files().empty());
  EXPECT_TRUE(temp_files_of(synced / "settings.json").empty());

  // A link to nothing: named at start-up, never replaced, and a save names where it leads.
  fs::remove(target);
  const auto problem = settings_problem_at_start();
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find(target.string()), std::string::npos) << *problem;
  const Status st = update_settings(clock_, [](Config& c) -> Status {
    c.compact_view = true;
    return {};
  });
  ASSERT_FALSE(st.ok());
  EXPECT_NE(st.error().find(target.string()), std::string::npos) << st.error();
  EXPECT_TRUE(fs::is_symlink(settings_file()));
  EXPECT_FALSE(fs::exists(target));
}

TEST_F(ConfigFileTest, KeptCopyNeverOverwritesAnEarlierOne) {
  const fs::path first = settings_dir() / "tallyvane_config.json.unreadable-20260315-101500";
  write_bytes(first, "earlier copy");
  write_bytes(settings_file(), "{broken");
  ASSERT_TRUE(update_settings(clock_, [](Config&) -> Status { return {}; }).ok());
  EXPECT_EQ(read_bytes(first), "earlier copy");
  EXPECT_EQ(read_bytes(settings_dir() / "tallyvane_config.json.unreadable-20260315-101500-2"), "{broken");
}

TEST_F(ConfigFileTest, FileThatBecomesReadableDuringAChangeIsNotOverwrittenByTheFallback) {
  write_bytes(settings_file(), "{broken");
  const std::string mended = R"({"consultant_name":"Mended","next_invoice_number":90})";
  const Status st = update_settings(clock_, [&](Config& c) -> Status {
    EXPECT_EQ(c.next_invoice_number, 1u);  // the defaults stood in
    write_bytes(settings_file(), mended);  // the user fixes the file meanwhile
    c.compact_view = true;
    return {};
  });
  EXPECT_FALSE(st.ok());
  EXPECT_EQ(read_bytes(settings_file()), mended);
}

TEST_F(ConfigFileTest, ChangesUnderTheLockNeverOverlap) {
  ASSERT_TRUE(update_settings(clock_, [](Config& c) -> Status {
    c.next_invoice_number = 1000;
    return {};
  }).ok());
  constexpr int kThreads = 4;
  constexpr int kRounds = 50;
  std::atomic<bool> done{false};
  std::atomic<int> failures{0};
  std::atomic<bool> reader_saw_bad{false};
  // A reader without the lock sees either the old file or the new one, never a part of one.
  std::thread reader([&] {
    std::uint32_t last = 0;
    while (!done) {
      const std::uint32_t n = Config::load().next_invoice_number;
      if (n < 1000 || n < last) reader_saw_bad = true;
      last = n;
    }
  });
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        const Status st = update_settings(clock_, [](Config& c) -> Status {
          ++c.next_invoice_number;
          return {};
        });
        if (!st.ok()) ++failures;
      }
    });
  }
  for (auto& w : writers) w.join();
  done = true;
  reader.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_FALSE(reader_saw_bad.load());
  EXPECT_EQ(Config::load().next_invoice_number, 1000u + kThreads * kRounds);
  EXPECT_TRUE(other_files().empty());
}

}  // namespace
}  // namespace tv
