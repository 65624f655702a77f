// Commands sent in bursts through the dispatcher: settings saves of both kinds at once never
// lose a field or break the file, and store commands run in the order they were sent.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "retainer/settings/config.h"
#include "support/json/json.h"
#include "test_support/turn_holder.h"

namespace tv {
namespace {

using nlohmann::ordered_json;
using testing::read_bytes;

class ConcurrentCommands : public testing::CommandTest {
 protected:
  // Sends a command without waiting; the answer comes through the future.
  std::future<CommandAnswer> send(const std::string& name, const ordered_json& args) {
    auto promise = std::make_shared<std::promise<CommandAnswer>>();
    auto answer = promise->get_future();
    dispatch_command(context(), CommandMessage{name, args, false,
                                               Responder([promise](CommandAnswer a) { promise->set_value(std::move(a)); })});
    return answer;
  }

  static CommandAnswer wait(std::future<CommandAnswer>& answer) {
    if (answer.wait_for(std::chrono::seconds(30)) != std::future_status::ready) return {false, "no answer"};
    return answer.get();
  }
};

// The settings save of call `i`: every field it sets carries `i`, so the file shows whether its
// fields all come from one save. The week start stays, so no save touches the store.
ordered_json config_args(int i) {
  const std::string n = std::to_string(i);
  return ordered_json{{"checkUpdates", i % 2 == 0}, {"consultantName", "Consultant " + n},
                      {"consultantLogoPath", ""}, {"exportFolder", "/exports/" + n},
                      {"updateSourceUrl", ""}, {"dateFormat", "iso"}, {"weekStartDay", 1},
                      {"currencyCode", "EUR"}, {"currencySymbol", "€"}, {"consultantAddress", "Street " + n},
                      {"invoiceTerms", "Net " + n}, {"taxLabel", "VAT " + n}, {"taxRate", i % 100},
                      {"paymentInstructions", "IBAN " + n}, {"invoiceNumberPrefix", "P" + n},
                      {"nextInvoiceNumber", 1000 + i}};
}

ordered_json prefs_args(int i) {
  return ordered_json{{"compactView", i % 2 == 0}, {"notesWrap", i % 3 == 0}, {"burnCompact", i % 5 == 0},
                      {"clientTabs", i % 7 == 0}, {"activeClientId", "client-" + std::to_string(i)},
                      {"autoSave", i % 11 == 0}};
}

TEST_F(ConcurrentCommands, SettingsSavesOfBothKindsNeverLoseAFieldOrBreakTheFile) {
  constexpr int kConfigSaves = 40;
  std::vector<std::future<CommandAnswer>> config_answers;
  for (int i = 0; i < kConfigSaves; ++i) config_answers.push_back(send("save_config", config_args(i)));

  // The window's preference saves run on its own thread while the settings saves run on the
  // workers; they go on until every settings save has answered.
  int prefs = 0;
  bool onboarding_sent = false;
  auto all_answered = [&] {
    for (auto& a : config_answers) {
      if (a.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    }
    return true;
  };
  while (prefs < 20 || !all_answered()) {
    auto answer = send("save_ui_prefs", prefs_args(prefs));
    ASSERT_EQ(wait(answer), value("null")) << "preference save " << prefs;
    ++prefs;
    if (!onboarding_sent && prefs == 10) {
      auto done = send("set_onboarding_completed", ordered_json::object());
      ASSERT_EQ(wait(done), value("null"));
      onboarding_sent = true;
    }
    ASSERT_LT(prefs, 100000) << "the settings saves never answered";
  }
  for (int i = 0; i < kConfigSaves; ++i) EXPECT_EQ(wait(config_answers[i]), value("null")) << "settings save " << i;

  auto file = json::parse_text<Config>(read_bytes(settings_path()));
  ASSERT_TRUE(file.ok()) << file.error();
  const Config& c = *file;
  // The last preferences and the onboarding mark survive every settings save.
  const int last = prefs - 1;
  EXPECT_EQ(c.active_client_id, "client-" + std::to_string(last));
  EXPECT_EQ(c.compact_view, last % 2 == 0);
  EXPECT_EQ(c.notes_wrap, last % 3 == 0);
  EXPECT_EQ(c.burn_compact, last % 5 == 0);
  EXPECT_EQ(c.client_tabs, last % 7 == 0);
  EXPECT_EQ(c.auto_save, last % 11 == 0);
  EXPECT_TRUE(c.onboarding_completed);
  // The settings fields all come from one of the saves, whole.
  ASSERT_TRUE(c.consultant_name.starts_with("Consultant ")) << c.consultant_name;
  const int i = std::stoi(c.consultant_name.substr(11));
  const std::string n = std::to_string(i);
  EXPECT_EQ(c.check_updates, i % 2 == 0);
  EXPECT_EQ(c.export_folder, "/exports/" + n);
  EXPECT_EQ(c.consultant_address, "Street " + n);
  EXPECT_EQ(c.invoice_terms, "Net " + n);
  EXPECT_EQ(c.tax_label, "VAT " + n);
  EXPECT_EQ(c.tax_rate, static_cast<double>(i % 100));
  EXPECT_EQ(c.payment_instructions, "IBAN " + n);
  EXPECT_EQ(c.invoice_number_prefix, "P" + n);
  EXPECT_EQ(c.next_invoice_number, static_cast<std::uint32_t>(1000 + i));
}

TEST_F(ConcurrentCommands, StoreCommandsRunInTheOrderTheyWereSent) {
  // A burst of saves of one week, each with more hours than the one before, as autosave sends
  // them while the user types; reads of the week sent between them see each save in turn.
  constexpr int kSaves = 60;
  const auto rows = [](int i) {
    return ordered_json::array({ordered_json{{"clientId", "c1"}, {"clientName", "Acme"}, {"project", ""},
                                             {"notes", "save " + std::to_string(i)},
                                             {"days", {std::to_string(i), "", "", "", "", "", ""}}}});
  };
  std::vector<std::future<CommandAnswer>> saves;
  std::vector<std::future<CommandAnswer>> reads;
  for (int i = 1; i <= kSaves; ++i) {
    saves.push_back(send("save_week_rows", ordered_json{{"weekStart", "2026-05-18"}, {"rows", rows(i)}}));
    reads.push_back(send("get_week_rows", ordered_json{{"weekStart", "2026-05-18"}}));
  }
  for (int i = 0; i < kSaves; ++i) {
    EXPECT_EQ(wait(saves[i]), value("null")) << "save " << i + 1;
    const auto read = wait(reads[i]);
    ASSERT_TRUE(read.ok) << read.text;
    EXPECT_EQ(ordered_json::parse(read.text)[0]["notes"], "save " + std::to_string(i + 1)) << "read after save " << i + 1;
  }
  const auto file = ordered_json::parse(read_bytes(data_path()));
  EXPECT_EQ(file["weeks"]["2026-05-18"][0]["notes"], "save " + std::to_string(kSaves));
  EXPECT_EQ(file["weeks"]["2026-05-18"][0]["days"][0], std::to_string(kSaves));
}

// Another session is stuck mid-save of the data file (it holds the save's turn). This session's
// save of the week waits for the turn, up to ten seconds; the reads of the week, the clients and
// the settings sent behind it are answered meanwhile, from the ledger as it stands, and the save
// goes through once the other session lets go.
TEST_F(ConcurrentCommands, ReadsAreAnsweredWhileASaveWaitsForAnotherSessionsSave) {
  const auto week_of = [](const std::string& notes) {
    return ordered_json{{"weekStart", "2026-05-18"},
                        {"rows", ordered_json::array({ordered_json{{"clientId", "c1"}, {"clientName", "Acme"},
                                                                   {"project", ""}, {"notes", notes},
                                                                   {"days", {"2", "", "", "", "", "", ""}}}})}};
  };
  auto client = send("save_client", ordered_json::parse(R"({"client":{"id":"c1","name":"Acme","active":true}})"));
  ASSERT_TRUE(wait(client).ok);
  auto first = send("save_week_rows", week_of("before"));
  ASSERT_EQ(wait(first), value("null"));

  testing::TurnHolder other_session(data_path().string());
  ASSERT_TRUE(other_session.holds());
  auto save = send("save_week_rows", week_of("after"));
  struct Read {
    const char* name;
    ordered_json args;
    std::future<CommandAnswer> answer{};
    std::string text{};
  };
  Read reads[] = {
      {"get_week_rows", ordered_json{{"weekStart", "2026-05-18"}}},
      {"get_clients", ordered_json::object()},
      {"get_config", ordered_json::object()},
  };
  for (Read& read : reads) read.answer = send(read.name, read.args);
  for (Read& read : reads) {
    SCOPED_TRACE(read.name);
    const CommandAnswer answer = wait(read.answer);
    EXPECT_TRUE(answer.ok) << answer.text;
    EXPECT_EQ(save.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "answered only after the save";
    read.text = answer.text;
  }
  EXPECT_EQ(ordered_json::parse(reads[0].text)[0]["notes"], "before");

  other_session.release();
  EXPECT_EQ(wait(save), value("null"));
  const auto file = ordered_json::parse(read_bytes(data_path()));
  EXPECT_EQ(file["weeks"]["2026-05-18"][0]["notes"], "after");
}

}  // namespace
}  // namespace tv
