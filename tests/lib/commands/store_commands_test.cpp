// The store commands through the dispatcher: new client ids and record key order, the export
// and open-file paths, the settings save's move of the hours, and the store's lock under
// concurrent calls. Argument errors, untrimmed texts and the invoice status changes are golden
// sessions (golden/commands/*.case).
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <thread>

#include "command_fixture.h"
#include "support/dates.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using testing::read_bytes;
using testing::write_bytes;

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
  const auto file = ordered_json::parse(read_bytes(data_path()));
  EXPECT_EQ(file["clients"].size(), 8u);
}

// Another program empties the data file, or writes a text that holds no ledger over it, while the
// window holds its clients: the next change is saved, and its answer tells where that file was
// put; the answers after it tell nothing.
TEST_F(StoreCommands, AFileThatHoldsNoLedgerIsSetAsideAndTheAnswerSaysWhere) {
  ASSERT_TRUE(call("save_client", R"({"client":{"id":"c1","name":"Acme","active":true}})").ok);
  const std::pair<std::string, std::string> cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"{}", "it holds none of clients, weeks, invoices"},
      {"[]", "it holds none of clients, weeks, invoices"},
      {R"({"check_updates": true, "consultant_name": "Ann", "next_invoice_number": 7})",
       "it holds none of clients, weeks, invoices"},
  };
  std::size_t held = 1;
  for (const auto& [bytes, reason] : cases) {
    SCOPED_TRACE(bytes);
    write_bytes(data_path(), bytes);
    const auto saved = call("save_client", ordered_json{{"client", {{"id", "c" + std::to_string(++held)}, {"name", "N"}}}}.dump());
    ASSERT_TRUE(saved.ok) << saved.text;
    // Set aside within one second: the later ones numbered.
    const std::string aside = data_path().string() + ".unreadable-" + format_timestamp_compact(clock_.now()) +
                              (held == 2 ? "" : "-" + std::to_string(held - 1));
    EXPECT_EQ(saved.notice, "The data file " + data_path().string() + " was changed by another program and held no "
                                "ledger (" + reason + "). It is kept as " + aside +
                                ", and the ledger Tallyvane shows was saved in its place.");
    EXPECT_EQ(read_bytes(aside), bytes);
    EXPECT_EQ(ordered_json::parse(read_bytes(data_path()))["clients"].size(), held);
    EXPECT_EQ(call("get_clients").notice, "");
  }
}

// A ledger an earlier version wrote with two clients of one id starts read one way, and the
// answer of the first change says what was changed and where the file as it was is kept.
TEST_F(StoreCommands, ALedgerThatReadsTwoWaysStartsReadOneWayAndTheFirstSaveSaysWhere) {
  const std::string earlier = R"({"clients":[{"id":"c1","name":"Acme"},{"id":"c1","name":"Acme Ltd"}],"weeks":{)"
                              R"("2026-05-18":[{"clientId":"c1","clientName":"Acme Ltd","days":["2","","","","","",""]}]}})";
  write_bytes(data_path(), earlier);
  const auto clients = ordered_json::parse(call("get_clients").text);
  ASSERT_EQ(clients.size(), 2u);
  EXPECT_EQ(clients[0]["id"], "c1");
  EXPECT_EQ(clients[1]["id"], "c1-2");
  EXPECT_EQ(ordered_json::parse(call("get_week_rows", R"({"weekStart":"2026-05-18"})").text)[0]["clientId"], "c1-2");
  EXPECT_EQ(read_bytes(data_path()), earlier);

  const auto saved = call("save_client", R"({"client":{"id":"c2","name":"Beta","active":true}})");
  ASSERT_TRUE(saved.ok) << saved.text;
  const std::string kept = data_path().string() + ".before-repair-" + format_timestamp_compact(clock_.now());
  EXPECT_EQ(saved.notice, "The data file " + data_path().string() + " could be read two ways and is now read one way: "
                              R"(client "Acme Ltd" now has the id "c1-2" ("Acme" keeps "c1"), and 1 row that names it )"
                              "moved with it. The file as the earlier version wrote it is kept as " + kept + ".");
  EXPECT_EQ(read_bytes(kept), earlier);
  EXPECT_EQ(ordered_json::parse(read_bytes(data_path()))["clients"][1]["id"], "c1-2");
  EXPECT_EQ(call("save_client", R"({"client":{"id":"c3","name":"Gamma","active":true}})").notice, "");
}

class InvoiceCommands : public StoreCommands {
 protected:
  // One active hourly client with hours in May 2026 and its invoice record.
  void SetUp() override {
    ASSERT_TRUE(call("save_client", R"({"client":{"id":"c1","name":"Acme Co","hourlyRate":100,"billingModel":"hourly","active":true}})").ok);
    ASSERT_EQ(call("save_week_rows", R"({"weekStart":"2026-05-18","rows":[{"clientId":"c1","clientName":"Acme Co","project":"Web","notes":"","days":["2","1h 30m","","","","",""]}]})"),
              value("null"));
    const auto invoices = call("get_monthly_invoices", R"({"reference":"2026-05-20"})");
    ASSERT_TRUE(invoices.ok) << invoices.text;
    ASSERT_EQ(ordered_json::parse(invoices.text).size(), 1u);
  }

  ordered_json record() {
    for (const auto& r : ordered_json::parse(call("get_monthly_invoices", R"({"reference":"2026-05-01"})").text)) {
      if (r["clientId"] == "c1") return r;
    }
    return {};
  }
};

TEST_F(InvoiceCommands, ABadRowStoresNothing) {
  const std::string before = read_bytes(data_path());
  const auto answer = call("save_week_rows", R"({"weekStart":"2026-05-25","rows":[{"clientId":"c1","days":["1","","","","",""]}]})");
  EXPECT_EQ(answer, error("invalid args `rows` for command `save_week_rows`: invalid length 6, expected an array of length 7"));
  EXPECT_EQ(read_bytes(data_path()), before);
}

TEST_F(InvoiceCommands, AutoPrintNotGivenMeansTheViewingFile) {
  struct Case {
    std::string extra;
    bool print;
  };
  const Case cases[] = {{"", false}, {R"(,"autoPrint":null)", false}, {R"(,"autoPrint":false)", false}, {R"(,"autoPrint":true)", true}};
  for (const auto& c : cases) {
    const auto answer = call("export_invoice_html", R"({"clientId":"c1","month":"2026-05-01","exportFolder":")" +
                                                        exports_path().string() + '"' + c.extra + '}');
    ASSERT_TRUE(answer.ok) << answer.text;
    const std::string path = ordered_json::parse(answer.text);
    EXPECT_EQ(path.ends_with("-print.html"), c.print) << path;
    EXPECT_TRUE(fs::exists(path)) << path;
  }
  EXPECT_EQ(record()["exportCount"], 4);
}

// The PDF export names the characters of the invoice that its fonts cannot draw, for the page's
// warning: Greek, arrows, ellipses and some characters past U+FFFF are in the fonts, Chinese is
// not, nor every emoji.
TEST_F(InvoiceCommands, APdfExportNamesTheCharactersItsFontsCannotDraw) {
  const std::string args = R"({"clientId":"c1","month":"2026-05-01","exportFolder":")" + exports_path().string() + "\"}";
  struct Case {
    const char* contact;
    std::vector<std::string> undrawable;
  };
  const Case cases[] = {
      {"Ωμέγα → Ltd…", {}},
      {"東京商事 (Ωμέγα → 東京)", {"東", "京", "商", "事"}},
      {"X 𐌀 𝟝 🙃 😀 ☺ Y", {}},
      {"X 𐌀 🧠 😀 東", {"🧠", "東"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(call("save_client", ordered_json{{"client", {{"id", "c1"}, {"name", "Acme Co"}, {"billingContact", c.contact},
                                                             {"hourlyRate", 100}, {"billingModel", "hourly"},
                                                             {"active", true}}}}
                                        .dump())
                    .ok);
    const auto answer = call("export_invoice_pdf", args);
    ASSERT_TRUE(answer.ok) << answer.text;
    const auto got = ordered_json::parse(answer.text);
    EXPECT_EQ(got, (ordered_json{{"path", (exports_path() / "tallyvane-invoice-inv-001.pdf").string()},
                                 {"undrawableCharacters", c.undrawable}}))
        << c.contact;
    EXPECT_TRUE(fs::exists(std::string(got["path"])));
  }
}

TEST_F(InvoiceCommands, OpenExportFileOpensOnlyWhatWasExported) {
  const auto csv = call("export_period_csv", R"({"reference":"2026-05-20","exportFolder":")" + exports_path().string() + "\"}");
  ASSERT_TRUE(csv.ok) << csv.text;
  const std::string path = ordered_json::parse(csv.text);
  write_bytes(exports_path() / "other.csv", "x");
  EXPECT_EQ(call("open_export_file", ordered_json{{"path", (exports_path() / "other.csv").string()}}.dump()),
            error("Only a file exported in this session can be opened: " + (exports_path() / "other.csv").string()));
  EXPECT_EQ(call("open_export_file", R"({"path":"/nope"})"), error("File does not exist: /nope"));
  EXPECT_EQ(call("open_export_file", R"({"path":""})"), error("File does not exist: "));
  // An exported file that was deleted since.
  const auto gone = call("export_period_csv", R"({"reference":"2026-04-20","exportFolder":")" + exports_path().string() + "\"}");
  ASSERT_TRUE(gone.ok) << gone.text;
  fs::remove(std::string(ordered_json::parse(gone.text)));
  EXPECT_EQ(call("open_export_file", ordered_json{{"path", ordered_json::parse(gone.text)}}.dump()),
            error("File does not exist: " + std::string(ordered_json::parse(gone.text))));
  // The test host has no desktop launcher: the exported file gets as far as the opener.
  EXPECT_EQ(call("open_export_file", ordered_json{{"path", path}}.dump()),
            error("Failed to open file: no desktop application launcher is available"));
}

// A desktop that only opens files, keeping each launch's answer until the test gives it.
class HeldDesktop final : public Desktop {
 public:
  void choose_path(const OpenDialogRequest&, std::function<void(std::optional<std::string>)> done) override {
    done(std::nullopt);
  }
  void open_uri(const std::string&, std::function<void(Status)> done) override { done(fail("not asked for")); }
  void reveal_in_folder(const std::string&, std::function<void(Status)> done) override { done(fail("not asked for")); }
  void open_file(const std::string& path, std::function<void(Status)> done) override {
    opened.push_back(path);
    opened_on.push_back(std::this_thread::get_id());
    pending = std::move(done);
  }

  std::vector<std::string> opened;
  std::vector<std::thread::id> opened_on;
  std::function<void(Status)> pending;
};

TEST_F(InvoiceCommands, OpenExportFileHandsTheFileToTheDesktopOnTheCallersThread) {
  HeldDesktop desktop;
  context().desktop = &desktop;
  const auto csv = call("export_period_csv", R"({"reference":"2026-05-20","exportFolder":")" + exports_path().string() + "\"}");
  ASSERT_TRUE(csv.ok) << csv.text;
  const std::string path = ordered_json::parse(csv.text);
  struct Case {
    std::string failure;  // the desktop's text; empty for a launch that worked
    CommandAnswer want;
  };
  const Case cases[] = {
      {"", value("null")},
      {"Failed to open file: no application for this file", error("Failed to open file: no application for this file")},
  };
  for (const Case& c : cases) {
    desktop.opened.clear();
    desktop.opened_on.clear();
    std::optional<CommandAnswer> answer;
    // The path as sent need not be the normal one: the desktop is given that.
    const std::string sent = (fs::path(path).parent_path() / "." / fs::path(path).filename()).string();
    dispatch_command(context(), CommandMessage{"open_export_file", ordered_json{{"path", sent}}, false,
                                               Responder([&answer](CommandAnswer a) { answer = std::move(a); })});
    // Launched before the dispatcher returned, on this thread, and no worker waits for it.
    ASSERT_EQ(desktop.opened, std::vector<std::string>{path}) << c.failure;
    EXPECT_EQ(desktop.opened_on.front(), std::this_thread::get_id());
    EXPECT_FALSE(answer.has_value()) << c.failure;
    desktop.pending(c.failure.empty() ? Status{} : Status{fail(c.failure)});
    ASSERT_TRUE(answer.has_value()) << c.failure;
    EXPECT_EQ(*answer, c.want);
  }
}

TEST_F(InvoiceCommands, SaveConfigMovesTheHoursOnlyWhenTheWeekStartChanges) {
  const auto base = ordered_json{{"checkUpdates", false}, {"consultantName", ""}, {"consultantLogoPath", ""},
                                 {"exportFolder", ""}, {"updateSourceUrl", ""}, {"dateFormat", "local"},
                                 {"weekStartDay", 1}, {"currencyCode", "USD"}, {"currencySymbol", "$"},
                                 {"consultantAddress", ""}, {"invoiceTerms", ""}, {"taxLabel", ""}, {"taxRate", 0},
                                 {"paymentInstructions", ""}, {"invoiceNumberPrefix", ""}, {"nextInvoiceNumber", 9}};
  const auto before = fs::last_write_time(data_path());
  const std::string bytes = read_bytes(data_path());
  ASSERT_EQ(call("save_config", base.dump()), value("null"));
  EXPECT_EQ(read_bytes(data_path()), bytes);
  EXPECT_EQ(fs::last_write_time(data_path()), before);

  auto sunday = base;
  sunday["weekStartDay"] = 0;
  ASSERT_EQ(call("save_config", sunday.dump()), value("null"));
  const auto file = ordered_json::parse(read_bytes(data_path()));
  EXPECT_TRUE(file["weeks"].contains("2026-05-17")) << file["weeks"].dump();
  EXPECT_FALSE(file["weeks"].contains("2026-05-18")) << file["weeks"].dump();

  // 9 counts as 6: sent while 6 is stored, nothing moves and the data file is not written.
  auto saturday = base;
  saturday["weekStartDay"] = 6;
  ASSERT_EQ(call("save_config", saturday.dump()), value("null"));
  EXPECT_TRUE(ordered_json::parse(read_bytes(data_path()))["weeks"].contains("2026-05-16"));
  const std::string moved = read_bytes(data_path());
  const auto moved_at = fs::last_write_time(data_path());
  saturday["weekStartDay"] = 9;
  ASSERT_EQ(call("save_config", saturday.dump()), value("null"));
  EXPECT_EQ(read_bytes(data_path()), moved);
  EXPECT_EQ(fs::last_write_time(data_path()), moved_at);
}

// The settings and the ledger change together or not at all: when the moved hours cannot be
// saved, the settings save is taken back, every field of it.
TEST_F(InvoiceCommands, SaveConfigWhoseMoveCannotBeSavedTakesTheSettingsBack) {
  const auto args = ordered_json{{"checkUpdates", false}, {"consultantName", "Ada"}, {"consultantLogoPath", ""},
                                 {"exportFolder", ""}, {"updateSourceUrl", ""}, {"dateFormat", "local"},
                                 {"weekStartDay", 0}, {"currencyCode", "USD"}, {"currencySymbol", "$"},
                                 {"consultantAddress", ""}, {"invoiceTerms", ""}, {"taxLabel", ""}, {"taxRate", 0},
                                 {"paymentInstructions", ""}, {"invoiceNumberPrefix", ""}, {"nextInvoiceNumber", 9}};
  const std::string bytes = read_bytes(data_path());
  const std::string settings = read_bytes(settings_path());
  // A folder in the place of the data file's save lock makes its save fail, whatever the rights.
  const fs::path blocker = data_path().string() + ".lock";
  fs::remove(blocker);
  fs::create_directories(blocker / "x");
  const auto answer = call("save_config", args.dump());
  EXPECT_FALSE(answer.ok);
  EXPECT_NE(answer.text.find("(os error"), std::string::npos) << answer.text;
  EXPECT_EQ(read_bytes(data_path()), bytes);
  EXPECT_EQ(read_bytes(settings_path()), settings);

  // The rows stay under the Monday keys, in memory too: the next save that goes through writes
  // them there, where the grid of the Monday week looks.
  fs::remove_all(blocker);
  ASSERT_EQ(call("save_week_rows", R"({"weekStart":"2026-04-06","rows":[]})"), value("null"));
  const auto file = ordered_json::parse(read_bytes(data_path()));
  EXPECT_TRUE(file["weeks"].contains("2026-05-18")) << file["weeks"].dump();
  EXPECT_FALSE(file["weeks"].contains("2026-05-17")) << file["weeks"].dump();
  EXPECT_NE(call("get_week_rows", R"({"weekStart":"2026-05-18"})").text.find("1h 30m"), std::string::npos);
}

TEST_F(InvoiceCommands, AThrowingOperationReleasesTheStore) {
  auto& ctx = context();
  ctx.store.enqueue([](DataStore&) { throw std::runtime_error("boom"); });
  EXPECT_EQ(call("get_invoice_months"), value(R"(["2026-05-01"])"));
}

}  // namespace
}  // namespace tv
