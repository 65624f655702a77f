// The exported files: the CSV of a month (golden), its quoting, the invoice files with their
// names and export counting, and failures on the way.
#include "retainer/documents/exported_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "retainer/settings/config.h"
#include "test_support/document_test_support.h"
#include "support/files.h"
#include "test_support/run_in_child.h"
#include "test_support/temp_home.h"

namespace tv {
namespace {

using namespace documents_testing;

RowData row(std::string id, std::string name, std::string project, std::string notes, std::array<std::string, 7> days) {
  RowData r;
  r.clientId = std::move(id);
  r.clientName = std::move(name);
  r.project = std::move(project);
  r.notes = std::move(notes);
  r.days = std::move(days);
  return r;
}

// Runs `body` in a child process and answers what it answered. The super-user writes into
// read-only folders, so under root the child first becomes "nobody", let through `through` and
// given `own` to write into.
std::string answer_as_user(const fs::path& through, const fs::path& own, const std::function<std::string()>& body) {
  constexpr uid_t kNobody = 65534;
  return testing::run_in_child([&]() -> std::string {
    const bool opened = ::geteuid() != 0 || (::chmod(through.c_str(), 0711) == 0 && ::chown(own.c_str(), kNobody, kNobody) == 0);
    return opened && testing::become_ordinary_user() ? body() : "cannot run as nobody";
  }).answer;
}

// An export of another session running in `folder`: it holds the folder, as every running export
// does while its second name may stand.
class RunningExport {
 public:
  explicit RunningExport(const fs::path& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    EXPECT_EQ(::flock(fd_, LOCK_SH), 0) << std::strerror(errno);
  }
  RunningExport(const RunningExport&) = delete;
  RunningExport& operator=(const RunningExport&) = delete;
  ~RunningExport() { ::close(fd_); }

 private:
  const int fd_;
};

// A store in a private data folder, the user folders redirected, the clock pinned.
class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "store");
    store_ = DataStore::load_file((dir_ / "store" / "tallyvane_data.json").string(), clock_);
    Client acme;
    acme.id = "c1";
    acme.name = "Acme Corp.";
    acme.hourlyRate = 120;
    acme.active = true;
    Client idle = acme;
    idle.id = "c2";
    idle.name = "Idle Ltd";
    idle.hourlyRate = 80;
    idle.active = false;
    store_.data.clients = {acme, idle};
    InvoiceRecord r;
    r.clientId = "c1";
    r.clientName = "Acme Corp.";
    r.month = "2026-02-01";
    r.billingModel = "hourly";
    r.usedHours = 1.5;
    r.hourlyRate = 120;
    r.invoiceNumber = "INV-001";
    store_.data.invoices = {r};
    store_.data.weeks["2026-01-26"] = {row("c1", "Acme", "Website", "", {"9", "", "", "", "", "", "2"})};
    store_.data.weeks["2026-02-02"] = {
        row("c1", "Acme", "Website", "", {"", "1h 30m", "", "", "", "", ""}),
        row("c1", "Acme (old name)", "Site, main", "Call, then email", {"", "", "0.25", "", "", "", ""}),
        row("c2", "Idle Ltd", "Audit", "say \"hi\"", {"", "2", "", "", "", "", ""}),
        row("gone", "Ghost", "X", "line\nbreak", {"", "", "", "1", "", "", ""}),
        row("c1", "Acme", "Website", "lone\rreturn", {"", "", "", "", "0", "-1", "abc"}),
        row("c1", "Acme", "Website", "tab\there", {"", "", "", "", "", "", "3"}),
    };
    ASSERT_TRUE(store_.save().ok());
  }
  std::optional<std::string> out() const { return (dir_ / "out").string(); }

  testing::TempHome home_;
  const TempFolder& dir_ = home_.folder();
  FixedClock clock_{std::chrono::sys_days{std::chrono::year{2026} / 2 / 20} + std::chrono::hours{9}};
  DataStore store_;
};

TEST(CsvEscape, QuotesOnlyWhatSplitsACell) {
  struct Case {
    const char* text;
    const char* want;
  };
  const Case cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"Call, then email", "\"Call, then email\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"a\nb", "\"a\nb\""},
      {"a\rb", "\"a\rb\""},  // a lone CR splits rows in most readers
      {"a\tb", "a\tb"},
      {" =1+1 ", " =1+1 "},
  };
  for (const Case& c : cases) EXPECT_EQ(csv_escape(c.text), c.want) << c.text;
}

TEST_F(ExportTest, PeriodCsvGoldenAndName) {
  auto path = export_period_csv(store_, Config::load(), "2026-02-17", out());
  ASSERT_TRUE(path.ok()) << path.error();
  EXPECT_EQ(*path, (dir_ / "out" / "tallyvane-2026-02-01-2026-02-28.csv").string());
  const std::string csv = read_bytes(*path);
  expect_golden("period-2026-02.csv", csv);
  EXPECT_NE(csv.find("\n2026-02-03,Acme,Website,,1.50,120.00,180.00\n"), std::string::npos);
  EXPECT_TRUE(temp_files_of(*path).empty());

  auto empty = export_period_csv(store_, Config::load(), "2026-04-01", out());
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(read_bytes(*empty), "Date,Client,Project,Notes,Hours,Hourly Rate,Amount\n");
  for (const char* bad : {"2026-02-30", "", "Feb 2026"}) {
    auto failed = export_period_csv(store_, Config::load(), bad, (dir_ / "never").string());
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), "Invalid reference date");
  }
  EXPECT_FALSE(fs::exists(dir_ / "never"));  // an invalid date creates no folder
}

TEST_F(ExportTest, TheSettingsHandedInDrawTheDocumentsAndNameTheFolder) {
  // The settings file holds none of these: the exports take them from the settings handed in.
  Config settings = Config::load();
  settings.consultant_name = "Handed In Consulting";
  settings.currency_symbol = "CHF";
  settings.export_folder = (dir_ / "handed").string();
  auto html = export_invoice_html(store_, settings, "c1", "2026-02-01", std::nullopt, false, clock_);
  ASSERT_TRUE(html.ok()) << html.error();
  EXPECT_EQ(fs::path(*html).parent_path(), dir_ / "handed");
  const std::string text = read_bytes(*html);
  EXPECT_NE(text.find("<strong>Handed In Consulting</strong>"), std::string::npos);
  EXPECT_NE(text.find(">CHF 1"), std::string::npos);
  auto pdf = export_invoice_pdf(store_, settings, "c1", "2026-02-01", std::nullopt, clock_);
  ASSERT_TRUE(pdf.ok()) << pdf.error();
  EXPECT_EQ(fs::path(*pdf).parent_path(), dir_ / "handed");
  const ToolRun shown = run_tool({"pdftotext", "-layout", *pdf, "-"});
  EXPECT_NE(shown.out.find("Handed In Consulting"), std::string::npos);
  EXPECT_NE(shown.out.find("CHF 1"), std::string::npos);
  auto csv = export_period_csv(store_, settings, "2026-02-17", std::nullopt);
  ASSERT_TRUE(csv.ok()) << csv.error();
  EXPECT_EQ(fs::path(*csv).parent_path(), dir_ / "handed");
  EXPECT_NE(Config::load().consultant_name, "Handed In Consulting");
}

TEST_F(ExportTest, InvoiceFilesAreCountedOnTheRecord) {
  auto html = export_invoice_html(store_, Config::load(), "c1", "2026-02-01", out(), false, clock_);
  ASSERT_TRUE(html.ok()) << html.error();
  EXPECT_EQ(*html, (dir_ / "out" / "tallyvane-invoice-inv-001.html").string());
  auto print = export_invoice_html(store_, Config::load(), "c1", "2026-02-01", out(), true, clock_);
  ASSERT_TRUE(print.ok());
  EXPECT_EQ(*print, (dir_ / "out" / "tallyvane-invoice-inv-001-print.html").string());
  EXPECT_NE(read_bytes(*print).find("window.print()"), std::string::npos);
  auto pdf = export_invoice_pdf(store_, Config::load(), "c1", "2026-02-01", out(), clock_);
  ASSERT_TRUE(pdf.ok()) << pdf.error();
  EXPECT_EQ(*pdf, (dir_ / "out" / "tallyvane-invoice-inv-001.pdf").string());
  EXPECT_EQ(read_bytes(*pdf).substr(0, 5), "%PDF-");

  const InvoiceRecord& r = store_.data.invoices[0];
  EXPECT_EQ(r.exportCount, 3u);
  EXPECT_EQ(r.lastExportedAt, "2026-02-20T09:00:00+00:00");
  EXPECT_EQ(r.updatedAt, "2026-02-20T09:00:00+00:00");
  // Saved, not only changed in memory.
  const DataStore reloaded = DataStore::load_file(store_.path, clock_);
  EXPECT_EQ(reloaded.data.invoices[0].exportCount, 3u);

  // Exported again, the file is replaced and nothing else is left in the folder.
  write_bytes(*pdf, "the export of last week");
  ASSERT_TRUE(export_invoice_pdf(store_, Config::load(), "c1", "2026-02-01", out(), clock_).ok());
  EXPECT_EQ(read_bytes(*pdf).substr(0, 5), "%PDF-");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_ / "out")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"tallyvane-invoice-inv-001-print.html", "tallyvane-invoice-inv-001.html",
                                             "tallyvane-invoice-inv-001.pdf"}));
  EXPECT_EQ(store_.data.invoices[0].exportCount, 4u);
}

// A kill -9 during an export leaves the hidden second name of the earlier file: a link to the
// file under the export's name (killed before the new file took it) or the earlier file alone
// (killed after). The next export of the invoice removes it; one that a running export holds
// stays.
TEST_F(ExportTest, ASecondNameLeftByAKilledExportIsRemovedAndOneARunningExportHoldsStays) {
  fs::create_directories(dir_ / "out");
  const fs::path pdf = dir_ / "out" / "tallyvane-invoice-inv-001.pdf";
  const fs::path second = dir_ / "out" / ".tallyvane-invoice-inv-001.pdf.earlier";
  const auto names = [&] {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir_ / "out")) found.push_back(entry.path().filename());
    std::sort(found.begin(), found.end());
    return found;
  };
  const std::function<void()> left_by[] = {
      [&] { fs::create_hard_link(pdf, second); },
      [&] { write_bytes(second, "the export before last"); },
  };
  for (std::size_t i = 0; i < std::size(left_by); ++i) {
    SCOPED_TRACE(i);
    write_bytes(pdf, "the export of last week");
    left_by[i]();
    auto exported = export_invoice_pdf(store_, Config::load(), "c1", "2026-02-01", out(), clock_);
    ASSERT_TRUE(exported.ok()) << exported.error();
    EXPECT_EQ(read_bytes(pdf).substr(0, 5), "%PDF-");
    EXPECT_EQ(names(), std::vector<std::string>{pdf.filename()});
  }

  write_bytes(second, "held by a running export");
  const RunningExport running(dir_ / "out");
  auto exported = export_invoice_pdf(store_, Config::load(), "c1", "2026-02-01", out(), clock_);
  ASSERT_TRUE(exported.ok()) << exported.error();
  EXPECT_EQ(read_bytes(pdf).substr(0, 5), "%PDF-");
  EXPECT_EQ(read_bytes(second), "held by a running export");
  EXPECT_EQ(store_.data.invoices[0].exportCount, 3u);
}

TEST_F(ExportTest, InvoiceNamesFromNumberOrFallbackStem) {
  struct Case {
    const char* number;
    const char* client_name;
    const char* want;
  };
  const Case cases[] = {
      {"INV/2026/7", "Acme Corp.", "tallyvane-invoice-inv-2026-7.pdf"},
      {"Nº5", "Acme Corp.", "tallyvane-invoice-n-5.pdf"},
      {"  ", "Acme Corp.", "tallyvane-invoice-202602-acme-corp.pdf"},
      {"", "!!!", "tallyvane-invoice-202602.pdf"},
      {"###", "Acme Corp.", "tallyvane-invoice-.pdf"},
  };
  for (const Case& c : cases) {
    store_.data.invoices[0].invoiceNumber = c.number;
    store_.data.clients[0].name = c.client_name;
    auto path = export_invoice_pdf(store_, Config::load(), "c1", "2026-02-01", out(), clock_);
    ASSERT_TRUE(path.ok()) << path.error();
    EXPECT_EQ(fs::path(*path).filename().string(), c.want);
  }

  // A long number prefix gives the longest file name there may be, 253 bytes with ".pdf"; its
  // temporary file still fits.
  store_.data.invoices[0].invoiceNumber = std::string(231, 'A');
  auto longest = export_invoice_pdf(store_, Config::load(), "c1", "2026-02-01", out(), clock_);
  ASSERT_TRUE(longest.ok()) << longest.error();
  EXPECT_EQ(fs::path(*longest).filename().string(), "tallyvane-invoice-" + std::string(231, 'a') + ".pdf");
  EXPECT_TRUE(fs::exists(*longest));
}

TEST_F(ExportTest, AnotherInvoicesFileIsNeverReplaced) {
  struct Case {
    const char* name;
    const char* number;        // of the invoice exported, Acme's of February
    const char* other_number;  // of Idle's invoice of January
    const char* want_error;    // nullptr: exported
  };
  const Case cases[] = {
      {"the same number", "INV-001", "INV-001",
       "tallyvane-invoice-inv-001.pdf is also the file name of invoice INV-001 of Idle Ltd for January 2026: give one "
       "of the two invoices a new number"},
      {"a number of the same file name", "INV-001", " inv 001",
       "tallyvane-invoice-inv-001.pdf is also the file name of invoice inv 001 of Idle Ltd for January 2026: give one "
       "of the two invoices a new number"},
      {"a number that is the name of an invoice without one", "202601-idle-ltd", "",
       "tallyvane-invoice-202601-idle-ltd.pdf is also the file name of invoice 202601-idle-ltd of Idle Ltd for January "
       "2026: give one of the two invoices a new number"},
      {"numbers of other names", "INV-001", "INV-0010", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_ / "out");
    InvoiceRecord other = store_.data.invoices.at(0);
    other.clientId = "c2";
    other.clientName = "Idle Ltd";
    other.month = "2026-01-01";
    other.invoiceNumber = c.other_number;
    store_.data.invoices = {other, store_.data.invoices.back()};
    store_.data.invoices[1].invoiceNumber = c.number;
    store_.data.invoices[1].exportCount = 0;
    ASSERT_TRUE(store_.save().ok());
    const std::string data_before = read_bytes(store_.path);

    auto pdf = export_invoice_pdf(store_, Config::load(), "c1", "2026-02-01", out(), clock_);
    auto html = export_invoice_html(store_, Config::load(), "c1", "2026-02-01", out(), true, clock_);
    if (!c.want_error) {
      ASSERT_TRUE(pdf.ok()) << pdf.error();
      ASSERT_TRUE(html.ok()) << html.error();
      continue;
    }
    ASSERT_FALSE(pdf.ok());
    EXPECT_EQ(pdf.error(), c.want_error);
    ASSERT_FALSE(html.ok());
    EXPECT_NE(html.error().find("-print.html is also the file name of invoice "), std::string::npos) << html.error();
    // Nothing written: no file, no folder, no count.
    EXPECT_FALSE(fs::exists(dir_ / "out"));
    EXPECT_EQ(store_.data.invoices[1].exportCount, 0u);
    EXPECT_EQ(read_bytes(store_.path), data_before);
  }

  // The print-ready HTML of "A-7" is named as the plain HTML of "A-7-print": whichever of the
  // two is exported, the file the other's export writes is never replaced. The PDFs have names
  // of their own.
  const std::pair<const char*, const char*> print_cases[] = {{"A-7", "A-7-print"}, {"A-7-print", "A-7"}};
  for (const auto& [number, other_number] : print_cases) {
    SCOPED_TRACE(number);
    fs::remove_all(dir_ / "out");
    store_.data.invoices[0].clientId = "c2";
    store_.data.invoices[0].invoiceNumber = other_number;
    store_.data.invoices[1].invoiceNumber = number;
    const bool print = std::string(number) == "A-7";
    auto html = export_invoice_html(store_, Config::load(), "c1", "2026-02-01", out(), print, clock_);
    ASSERT_FALSE(html.ok());
    EXPECT_EQ(html.error(), "tallyvane-invoice-a-7-print.html is also the file name of invoice " + std::string(other_number) +
                                " of Idle Ltd for January 2026: give one of the two invoices a new number");
    EXPECT_FALSE(fs::exists(dir_ / "out"));
    EXPECT_TRUE(export_invoice_pdf(store_, Config::load(), "c1", "2026-02-01", out(), clock_).ok());
  }

  // A deleted client's numbered invoice keeps its file name: its file may be there.
  store_.data.invoices[0].clientId = "deleted";
  store_.data.invoices[0].invoiceNumber = "INV-001";
  store_.data.invoices[1].invoiceNumber = "INV-001";
  EXPECT_FALSE(export_invoice_pdf(store_, Config::load(), "c1", "2026-02-01", out(), clock_).ok());
}

TEST_F(ExportTest, FailuresOnTheWay) {
  EXPECT_EQ(export_invoice_pdf(store_, Config::load(), "c9", "2026-02-01", out(), clock_).error(), "Invoice not found");
  write_bytes(dir_ / "file", "x");
  auto blocked =
      export_invoice_html(store_, Config::load(), "c1", "2026-02-01", (dir_ / "file").string(), false, clock_);
  ASSERT_FALSE(blocked.ok());
  EXPECT_EQ(blocked.error().rfind("Cannot create export folder", 0), 0u) << blocked.error();
  EXPECT_EQ(store_.data.invoices[0].exportCount, 0u);

  // Where the file would go stands a FIFO: it is never replaced, and nothing is counted.
  fs::create_directories(dir_ / "out");
  const fs::path fifo = dir_ / "out" / "tallyvane-invoice-inv-001.pdf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto refused = export_invoice_pdf(store_, Config::load(), "c1", "2026-02-01", out(), clock_);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Cannot save " + fifo.string() + ": it is a named pipe (FIFO), not a file");
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(store_.data.invoices[0].exportCount, 0u);
  fs::remove(fifo);

  // The data folder cannot be written, so the count cannot be saved: the error is answered and
  // no file is left in the export folder.
  ::chmod((dir_ / "store").c_str(), 0555);
  fs::create_directories(dir_ / "out");
  const std::string unsaved = answer_as_user(dir_.path(), dir_ / "out", [&]() -> std::string {
    auto exported = export_invoice_html(store_, Config::load(), "c1", "2026-02-01", out(), false, clock_);
    return exported ? "exported to " + *exported : exported.error();
  });
  ::chmod((dir_ / "store").c_str(), 0755);
  EXPECT_NE(unsaved.find("Permission denied"), std::string::npos) << unsaved;
  EXPECT_TRUE(fs::is_empty(dir_ / "out"));
}

// An export answered with an error has left the export folder and the ledger as they were: no
// file of the export (an earlier export of the invoice as it was) and no count, in memory or in
// the data file.
class FailedExportTest : public ExportTest {
 protected:
  const std::string pdf_ = "tallyvane-invoice-inv-001.pdf";
  const std::string html_ = "tallyvane-invoice-inv-001.html";

  // `files`: the export folder's file names with their bytes.
  void expect_as_it_was(const DataStore& store, const std::map<std::string, std::string>& files) {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::directory_iterator(dir_ / "out")) {
      const std::string bytes = read_bytes(entry.path());
      found[entry.path().filename()] = bytes.size() < 100 ? bytes : std::to_string(bytes.size()) + " bytes";
    }
    EXPECT_EQ(found, files);
    for (const DataStore& s : {store, DataStore::load_file((dir_ / "store" / "tallyvane_data.json").string(), clock_)}) {
      const InvoiceRecord& r = s.data.invoices.at(0);
      EXPECT_EQ(r.exportCount, 0u);
      EXPECT_FALSE(r.lastExportedAt);
      EXPECT_EQ(r.updatedAt, "");
    }
  }
};

TEST_F(FailedExportTest, ACountThatCannotBeSavedLeavesNoFile) {
  fs::create_directories(dir_ / "out");
  // A save that must fail whoever runs the test: the data file's path is a folder.
  const std::string saved_path = store_.path;
  fs::create_directories(dir_ / "blocked" / "tallyvane_data.json" / "inside");
  store_.path = (dir_ / "blocked" / "tallyvane_data.json").string();
  const std::function<Result<std::string>()> exports[] = {
      [&] { return export_invoice_pdf(store_, Config::load(), "c1", "2026-02-01", out(), clock_); },
      [&] { return export_invoice_html(store_, Config::load(), "c1", "2026-02-01", out(), false, clock_); },
  };
  for (const auto& exported : exports) {
    auto answer = exported();
    ASSERT_FALSE(answer.ok()) << *answer;
    EXPECT_NE(answer.error().find(store_.path), std::string::npos) << answer.error();
    expect_as_it_was(store_, {});
  }

  // An earlier export of the invoice stays as it was.
  write_bytes(dir_ / "out" / pdf_, "the export of last week");
  write_bytes(dir_ / "out" / html_, "<p>the export of last week</p>");
  for (const auto& exported : exports) {
    ASSERT_FALSE(exported().ok());
    expect_as_it_was(store_, {{pdf_, "the export of last week"}, {html_, "<p>the export of last week</p>"}});
  }

  // The earlier file cannot be given a second name while the new one is written: an export that
  // still runs holds the name. The new file then waits for the count, and the folder stays as it
  // was all the same.
  const std::string taken = "." + pdf_ + ".earlier";
  write_bytes(dir_ / "out" / taken, "held by a running export");
  {
    const RunningExport running(dir_ / "out");
    ASSERT_FALSE(exports[0]().ok());
    expect_as_it_was(store_, {{pdf_, "the export of last week"},
                              {html_, "<p>the export of last week</p>"},
                              {taken, "held by a running export"}});
  }
  // Once no export runs, the name is one a killed export left: it goes, and the earlier file is
  // put back under its name.
  ASSERT_FALSE(exports[0]().ok());
  expect_as_it_was(store_, {{pdf_, "the export of last week"}, {html_, "<p>the export of last week</p>"}});
  store_.path = saved_path;
}

TEST_F(FailedExportTest, AFileThatCannotBeWrittenCountsNoExport) {
  fs::create_directories(dir_ / "out");
  // A file size limit stands in for a full disk: the data file fits under it, the PDF does not.
  constexpr rlimit kLimit{16 * 1024, 16 * 1024};
  ASSERT_LT(fs::file_size(store_.path), kLimit.rlim_cur);
  const auto outcome = testing::run_in_child([&]() -> std::string {
    std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &kLimit);
    auto answer = export_invoice_pdf(store_, Config::load(), "c1", "2026-02-01", out(), clock_);
    const InvoiceRecord& r = store_.data.invoices.at(0);
    return (answer ? "exported" : answer.error()) + " | count " + std::to_string(r.exportCount) +
           (r.lastExportedAt ? " | stamped" : "");
  });
  EXPECT_EQ(outcome.answer, "Cannot save " + (dir_ / "out" / pdf_).string() + ": File too large (os error 27) | count 0");
  expect_as_it_was(store_, {});
}

TEST_F(FailedExportTest, ADocumentThatCannotBeDrawnCountsNoExport) {
  fs::create_directories(dir_ / "out");
  // The invoice logo of the settings is a folder: the HTML invoice cannot be drawn.
  fs::create_directories(dir_ / "logo.png");
  ASSERT_TRUE(update_settings(clock_, [&](Config& c) -> Status {
                c.consultant_invoice_logo_path = (dir_ / "logo.png").string();
                return {};
              }).ok());
  auto answer = export_invoice_html(store_, Config::load(), "c1", "2026-02-01", out(), false, clock_);
  ASSERT_FALSE(answer.ok());
  EXPECT_NE(answer.error().find("Is a directory"), std::string::npos) << answer.error();
  expect_as_it_was(store_, {});
}

}  // namespace
}  // namespace tv
