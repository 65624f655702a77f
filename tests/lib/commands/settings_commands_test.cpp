// The settings commands through the dispatcher: the view, the preferences, the onboarding flag,
// the logo check and the settings save with its field rules, its lock scope and failure order.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "command_fixture.h"
#include "retainer/settings/config_defaults.h"
#include "test_support/image_fixtures.h"
#include "test_support/run_in_child.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using testing::read_bytes;
using testing::write_bytes;

// A steel-blue PNG, made from pixels: the colour-name coder is among those the codec
// unregisters once the process has decoded a logo.
void write_png(const fs::path& path, std::uint32_t width, std::uint32_t height) {
  write_bytes(path, testing::solid_image(width, height, {70, 130, 180, 255}));
}

class SettingsCommands : public testing::CommandTest {
 protected:
  ordered_json stored() { return ordered_json::parse(read_bytes(settings_path())); }

  // Valid arguments of "save_config"; a test changes the one it is about.
  static ordered_json save_args() {
    return ordered_json{{"checkUpdates", true},
                        {"consultantName", "  Ada Lovelace "},
                        {"consultantLogoPath", ""},
                        {"exportFolder", " /tmp/out "},
                        {"updateSourceUrl", "http://evil.example/"},
                        {"dateFormat", "iso"},
                        {"weekStartDay", 1},
                        {"currencyCode", " eur "},
                        {"currencySymbol", " € "},
                        {"consultantAddress", " 1 Main St\n"},
                        {"invoiceTerms", " Net 30 "},
                        {"taxLabel", " VAT "},
                        {"taxRate", 7.5},
                        {"paymentInstructions", " IBAN "},
                        {"invoiceNumberPrefix", " in v-1! "},
                        {"nextInvoiceNumber", 42}};
  }

  CommandAnswer save_config(const ordered_json& args) { return call("save_config", args.dump()); }

  CommandAnswer save_prefs(const std::string& id = "c1") {
    return call("save_ui_prefs",
                ordered_json{{"compactView", true}, {"notesWrap", true}, {"burnCompact", false}, {"clientTabs", true},
                             {"activeClientId", id}, {"autoSave", false}}
                    .dump());
  }
};

TEST_F(SettingsCommands, GetConfigAnswersTheDefaultsAndWritesNothing) {
  // The default update address is a build setting, so the golden answer names it by a mark.
  std::string golden = read_bytes(fs::path(TALLYVANE_TEST_DATA) / "golden/commands/get_config_defaults.json");
  ASSERT_FALSE(golden.empty());
  const std::string mark = "$UPDATE_URL";
  ASSERT_NE(golden.find(mark), std::string::npos);
  golden.replace(golden.find(mark), mark.size(), default_update_source_url());
  EXPECT_EQ(call("get_config", R"({"anything":1})"), value(golden));
  EXPECT_FALSE(fs::exists(settings_path()));

  // An unreadable settings file gives the same defaults and stays as it is.
  write_bytes(settings_path(), "{not json");
  EXPECT_EQ(call("get_config"), value(golden));
  EXPECT_EQ(read_bytes(settings_path()), "{not json");

  // So does one of terabytes, which is never read into memory.
  std::error_code ec;
  fs::resize_file(settings_path(), std::uintmax_t{2} << 40, ec);
  if (ec) fs::resize_file(settings_path(), std::uintmax_t{16} << 30);  // a file system of smaller files
  EXPECT_EQ(call("get_config"), value(golden));
}

TEST_F(SettingsCommands, GetConfigTellsTheNumberTheNextInvoiceGets) {
  // Three months of a flat retainer number INV-001 to INV-003; then the counter is set back to 1,
  // as settings that started again or a number typed into the dialog would leave it.
  ordered_json client = {{"id", "c1"}, {"name", "Acme"}, {"billingModel", "retainerFlat"}, {"retainerFee", 900},
                         {"active", true}};
  ASSERT_TRUE(call("save_client", ordered_json{{"client", client}}.dump()).ok);
  for (const char* month : {"2026-01-01", "2026-02-01", "2026-03-01"}) {
    ASSERT_TRUE(call("get_monthly_invoices", ordered_json{{"reference", month}}.dump()).ok) << month;
  }
  ordered_json args = save_args();
  args["invoiceNumberPrefix"] = "INV";
  args["nextInvoiceNumber"] = 1;
  ASSERT_EQ(save_config(args), value("null"));
  const std::string settings_before = read_bytes(settings_path());

  const auto next = [&] { return ordered_json::parse(call("get_config").text)["nextInvoiceNumber"]; };
  EXPECT_EQ(next(), 4);
  // Only told, not stored: the settings file keeps its counter.
  EXPECT_EQ(read_bytes(settings_path()), settings_before);

  // The next invoice gets that number, and the one after it is told next.
  const auto april = ordered_json::parse(call("get_monthly_invoices", R"({"reference":"2026-04-01"})").text);
  ASSERT_EQ(april.size(), 1u);
  EXPECT_EQ(april[0]["invoiceNumber"], "INV-004");
  EXPECT_EQ(next(), 5);
}

TEST_F(SettingsCommands, SaveUiPrefsReadsEveryArgumentBeforeSaving) {
  ASSERT_EQ(save_prefs("first"), value("null"));
  const std::string before = read_bytes(settings_path());
  struct Case {
    std::string args;
    std::string error;
  };
  const Case cases[] = {
      {R"({"compactView":true,"notesWrap":true,"burnCompact":true,"clientTabs":true,"activeClientId":"x"})",
       "invalid args `autoSave` for command `save_ui_prefs`: command save_ui_prefs missing required key autoSave"},
      {R"({"compactView":"yes","notesWrap":true,"burnCompact":true,"clientTabs":true,"activeClientId":"x","autoSave":true})",
       "invalid args `compactView` for command `save_ui_prefs`: invalid type: string \"yes\", expected a boolean"},
      {R"({"compactView":true,"notesWrap":true,"burnCompact":true,"clientTabs":true,"activeClientId":null,"autoSave":true})",
       "invalid args `activeClientId` for command `save_ui_prefs`: invalid type: null, expected a string"},
      {R"([])",
       "invalid args `compactView` for command `save_ui_prefs`: command save_ui_prefs missing required key compactView"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(call("save_ui_prefs", c.args), error(c.error)) << c.args;
    EXPECT_EQ(read_bytes(settings_path()), before) << c.args;
  }
}

TEST_F(SettingsCommands, SaveUiPrefsTrimsTheClientIdByUnicodeWhiteSpace) {
  ASSERT_EQ(save_prefs("\u00a0 c1 \u2003"), value("null"));
  const auto s = stored();
  EXPECT_EQ(s["active_client_id"], "c1");
  EXPECT_EQ(s["compact_view"], true);
  EXPECT_EQ(s["client_tabs"], true);
  EXPECT_EQ(s["auto_save"], false);
  // U+200B is no white space.
  ASSERT_EQ(save_prefs("\u200b c2"), value("null"));
  EXPECT_EQ(stored()["active_client_id"], "\u200b c2");
}

TEST_F(SettingsCommands, OnboardingIsOnlyEverSetOn) {
  EXPECT_EQ(call("set_onboarding_completed", R"({"done":false})"), value("null"));
  EXPECT_EQ(stored()["onboarding_completed"], true);
  const auto view = ordered_json::parse(call("get_config").text);
  EXPECT_EQ(view["onboardingCompleted"], true);
}

TEST_F(SettingsCommands, ValidateBrandingImageChecksWithoutWriting) {
  write_png(root() / "logo.png", 1024, 1024);
  const auto answer = call("validate_branding_image", ordered_json{{"path", (root() / "logo.png").string()}}.dump());
  ASSERT_TRUE(answer.ok) << answer.text;
  const auto v = ordered_json::parse(answer.text);
  EXPECT_EQ(v["ok"], true);
  EXPECT_EQ(v["width"], 1024);
  EXPECT_FALSE(fs::exists(data_folder_path() / "branding" / "consultant-icon.png"));

  struct Case {
    std::string path;
    std::string error;
  };
  const Case cases[] = {
      {(root() / "nope.png").string(), "Selected logo file does not exist"},
      {root().string(), "Selected logo path is not a file"},
      {" " + (root() / "logo.png").string(), "Selected logo file does not exist"},  // used untrimmed
  };
  for (const auto& c : cases) {
    EXPECT_EQ(call("validate_branding_image", ordered_json{{"path", c.path}}.dump()), error(c.error)) << c.path;
  }
}

TEST_F(SettingsCommands, SaveConfigAppliesTheFieldRules) {
  ASSERT_EQ(save_prefs("kept"), value("null"));
  ASSERT_EQ(save_config(save_args()), value("null"));
  const auto s = stored();
  EXPECT_EQ(s["check_updates"], true);
  EXPECT_EQ(s["consultant_name"], "Ada Lovelace");
  EXPECT_EQ(s["consultant_logo_path"], "");
  EXPECT_EQ(s["consultant_logo_icon_path"], "");
  EXPECT_EQ(s["export_folder"], "/tmp/out");
  EXPECT_EQ(s["date_format"], "iso");
  EXPECT_EQ(s["week_start_day"], 1);
  EXPECT_EQ(s["currency_code"], "EUR");
  EXPECT_EQ(s["currency_symbol"], "€");
  EXPECT_EQ(s["consultant_address"], "1 Main St");
  EXPECT_EQ(s["invoice_terms"], "Net 30");
  EXPECT_EQ(s["tax_label"], "VAT");
  EXPECT_EQ(s["tax_rate"], 7.5);
  EXPECT_EQ(s["payment_instructions"], "IBAN");
  EXPECT_EQ(s["invoice_number_prefix"], "inv-1");
  EXPECT_EQ(s["next_invoice_number"], 42);
  EXPECT_EQ(s["active_client_id"], "kept");  // carried over
  EXPECT_EQ(s["compact_view"], true);
}

TEST_F(SettingsCommands, SaveConfigClampsAndDefaults) {
  struct Case {
    const char* key;
    ordered_json sent;
    const char* field;
    ordered_json want;
  };
  const Case cases[] = {
      {"weekStartDay", 9, "week_start_day", 6},
      {"weekStartDay", 255, "week_start_day", 6},
      {"nextInvoiceNumber", 0, "next_invoice_number", 1},
      {"nextInvoiceNumber", 4294967295u, "next_invoice_number", 4294967295u},
      {"taxRate", -5, "tax_rate", 0.0},
      {"taxRate", 250, "tax_rate", 100.0},
      {"currencySymbol", "US$$$", "currency_symbol", "US$$"},
      {"currencySymbol", "€€€€€", "currency_symbol", "€€€€"},
      {"currencySymbol", "   ", "currency_symbol", "$"},  // the locale's, whatever the code
      {"currencySymbol", "ab  cd", "currency_symbol", "ab"},  // cut, then trimmed by the save
      {"currencyCode", "  ", "currency_code", "USD"},        // the locale's, not the sent symbol's
      {"invoiceTerms", "   ", "invoice_terms", "Due on receipt"},
      {"taxLabel", "", "tax_label", "Tax"},
      {"dateFormat", "ISO", "date_format", "local"},
      {"invoiceNumberPrefix", " !? ", "invoice_number_prefix", "INV"},
  };
  for (const auto& c : cases) {
    auto args = save_args();
    args[c.key] = c.sent;
    ASSERT_EQ(save_config(args), value("null")) << c.key << " " << c.sent;
    EXPECT_EQ(stored()[c.field], c.want) << c.key << " " << c.sent;
  }
}

TEST_F(SettingsCommands, SaveConfigSymbolFollowsTheLocaleNotTheCode) {
  testing::ScopedEnv lang("LANG", "de_DE.UTF-8");
  auto args = save_args();
  args["currencySymbol"] = "";
  args["currencyCode"] = "USD";
  ASSERT_EQ(save_config(args), value("null"));
  EXPECT_EQ(stored()["currency_symbol"], "€");
  EXPECT_EQ(stored()["currency_code"], "USD");
}

TEST_F(SettingsCommands, SaveConfigRefusesBadArgumentsBeforeAnything) {
  ASSERT_EQ(save_config(save_args()), value("null"));
  const std::string before = read_bytes(settings_path());
  const std::string p = "invalid args `weekStartDay` for command `save_config`: ";
  struct Case {
    const char* key;
    ordered_json sent;
    std::string error;
  };
  const Case cases[] = {
      {"weekStartDay", 300, p + "invalid value: integer `300`, expected u8"},
      {"weekStartDay", -1, p + "invalid value: integer `-1`, expected u8"},
      {"weekStartDay", 1.5, p + "invalid type: floating point `1.5`, expected u8"},
      {"weekStartDay", "1", p + "invalid type: string \"1\", expected u8"},
      {"nextInvoiceNumber", 4294967296u,
       "invalid args `nextInvoiceNumber` for command `save_config`: invalid value: integer `4294967296`, expected u32"},
      {"updateSourceUrl", nullptr,
       "invalid args `updateSourceUrl` for command `save_config`: invalid type: null, expected a string"},
  };
  for (const auto& c : cases) {
    auto args = save_args();
    args[c.key] = c.sent;
    args["consultantLogoPath"] = "/does/not/exist.png";  // never looked at: arguments come first
    EXPECT_EQ(save_config(args), error(c.error)) << c.key;
    EXPECT_EQ(read_bytes(settings_path()), before) << c.key;
  }
  // Of several bad arguments the first in read order is named.
  auto args = save_args();
  args.erase("taxLabel");
  args["checkUpdates"] = "yes";
  EXPECT_EQ(save_config(args),
            error("invalid args `checkUpdates` for command `save_config`: invalid type: string \"yes\", expected a "
                  "boolean"));
}

TEST_F(SettingsCommands, SaveConfigKeepsTheStoredUpdateAddress) {
  // No settings file: the stored address is blank, so the default is stored, never the argument.
  ASSERT_EQ(save_config(save_args()), value("null"));
  const auto first = stored()["update_source_url"].get<std::string>();
  EXPECT_NE(first, "http://evil.example/");
  EXPECT_TRUE(first.starts_with("https://") && first.ends_with("/update.json")) << first;

  auto s = stored();
  s["update_source_url"] = " https://x/u.json ";
  write_bytes(settings_path(), s.dump(2));
  ASSERT_EQ(save_config(save_args()), value("null"));
  EXPECT_EQ(stored()["update_source_url"], " https://x/u.json ");
}

TEST_F(SettingsCommands, SaveConfigPreparesTheLogoOrRefusesIt) {
  write_png(root() / "big.png", 1200, 1100);
  write_png(root() / "small.png", 300, 300);
  ASSERT_EQ(save_config(save_args()), value("null"));
  const std::string before = read_bytes(settings_path());

  // Missing or too small: nothing saved.
  auto args = save_args();
  args["consultantLogoPath"] = (root() / "gone.png").string();
  EXPECT_EQ(save_config(args), error("Selected logo file does not exist"));
  EXPECT_EQ(read_bytes(settings_path()), before);
  args["consultantLogoPath"] = (root() / "small.png").string();
  const auto refused = save_config(args);
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.text.find("1024"), std::string::npos) << refused.text;
  EXPECT_EQ(read_bytes(settings_path()), before);
  EXPECT_FALSE(fs::exists(data_folder_path() / "branding" / "consultant-icon.png"));

  // A good logo, sent with blanks around it: stored trimmed with the two prepared images.
  args["consultantLogoPath"] = "  " + (root() / "big.png").string() + " ";
  ASSERT_EQ(save_config(args), value("null"));
  auto s = stored();
  EXPECT_EQ(s["consultant_logo_path"], (root() / "big.png").string());
  EXPECT_EQ(s["consultant_logo_icon_path"], (data_folder_path() / "branding" / "consultant-icon.png").string());
  EXPECT_EQ(s["consultant_invoice_logo_path"],
            (data_folder_path() / "branding" / "consultant-invoice-logo.png").string());
  EXPECT_TRUE(fs::exists(data_folder_path() / "branding" / "consultant-icon.png"));

  // Cleared: all three empty, the images stay.
  args["consultantLogoPath"] = " ";
  ASSERT_EQ(save_config(args), value("null"));
  s = stored();
  EXPECT_EQ(s["consultant_logo_path"], "");
  EXPECT_EQ(s["consultant_invoice_logo_path"], "");
  EXPECT_TRUE(fs::exists(data_folder_path() / "branding" / "consultant-icon.png"));
}

// A full disk, or a file in the settings folder's place: the answer, and so the page's status
// line, names the file that could not be written before the system's words.
TEST_F(SettingsCommands, AFailedSaveNamesTheFileItCouldNotWrite) {
  const std::string long_name(8000, 'n');
  struct Case {
    const char* name;
    bool full_disk;  // else the settings folder's place is taken by a file
    std::string command, args;
    std::string want;
  };
  const Case cases[] = {
      {"client on a full disk", true, "save_client",
       ordered_json{{"client", {{"id", "c1"}, {"name", long_name}, {"billingModel", "hourly"}, {"active", true}}}}.dump(),
       "Cannot save " + data_path().string() + ": File too large (os error 27)"},
      {"settings on a full disk", true, "save_config", [&] {
         auto args = save_args();
         args["consultantName"] = long_name;
         return args.dump();
       }(),
       "Cannot save " + settings_path().string() + ": File too large (os error 27)"},
      {"preferences without a settings folder", false, "save_ui_prefs",
       ordered_json{{"compactView", true}, {"notesWrap", true}, {"burnCompact", false}, {"clientTabs", true},
                    {"activeClientId", "c1"}, {"autoSave", false}}
           .dump(),
       "Cannot save " + settings_path().string() + ": Not a directory (os error 20)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(settings_path().parent_path());
    if (!c.full_disk) write_bytes(settings_path().parent_path(), "a file where the folder should be");
    // In a child: a file size limit stands in for a full disk, and the limit must not outlive the case.
    const auto outcome = testing::run_in_child([&] {
      if (c.full_disk) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      const CommandAnswer answer = call(c.command, c.args);
      return std::string(answer.ok ? "ok " : "") + answer.text;
    });
    EXPECT_EQ(outcome.answer, c.want);
  }
}

TEST_F(SettingsCommands, SaveConfigFailingSettingsSaveLeavesTheStoreAlone) {
  ASSERT_EQ(save_config(save_args()), value("null"));
  // A folder in the place of the settings' save lock makes the save fail, whatever the rights.
  fs::remove(settings_path().string() + ".lock");
  fs::create_directories(settings_path().string() + ".lock/x");
  auto args = save_args();
  args["weekStartDay"] = 3;
  const auto answer = save_config(args);
  EXPECT_FALSE(answer.ok);
  EXPECT_NE(answer.text.find("(os error"), std::string::npos) << answer.text;
  EXPECT_EQ(stored()["week_start_day"], 1);
  EXPECT_FALSE(fs::exists(data_path()));
}

}  // namespace
}  // namespace tv
