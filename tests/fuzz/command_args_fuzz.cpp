// A command call as the page sends it, through the real dispatcher: the input's first line is
// the command's name, the rest its argument text (none meaning {}). Every call is answered
// once and in time, with a JSON value or an error text, and leaves a settings file and a data
// file that read.
//
// Each input runs on fresh settings and a fresh ledger in a temporary home (also the working
// folder while it runs). Nothing may leave it: an input whose path arguments lie outside the home is skipped,
// the settings name no update source (so the update check sends nothing), and there is no
// desktop to open a file with, as in the test host.
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz/fuzz_check.h"
#include "lib/commands/command_context.h"
#include "lib/commands/dispatch.h"
#include "lib/protocol/command_message.h"
#include "lib/runtime/runtime.h"
#include "lib/runtime/store_state.h"
#include "retainer/ledger/data_store.h"
#include "retainer/ledger/store_data.h"
#include "retainer/settings/config.h"
#include "retainer/settings/config_defaults.h"
#include "support/files.h"
#include "support/json/json.h"
#include "support/text.h"
#include "test_support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using tv::fuzz_testing::broken;
using tv::fuzz_testing::check;

// Far longer than any command takes here; libFuzzer's own -timeout is the finer bound.
constexpr auto kAnswerTimeout = std::chrono::seconds(20);

// The argument keys whose texts name files or folders.
constexpr std::string_view kPathKeys[] = {"exportFolder", "consultantLogoPath", "path", "backupPath"};

// A ledger with something for every command to work on: an hourly and a retainer client, a
// week of hours and the month's invoice records.
constexpr std::string_view kSeedLedger = R"({
  "clients": [
    {"id": "client-1", "name": "Acme Studio", "project": "Design", "projects": ["Design", "Build"],
     "invoiceTo": "billing@acme.example", "invoiceCc": "", "invoiceBcc": "", "billingContact": "Acme",
     "billingAddress": "Main Street 1", "purchaseOrder": "PO-7", "hourlyRate": 150.0,
     "billingModel": "hourly", "retainerFee": 0.0, "retainerHours": 0.0, "rolloverHours": 0.0,
     "warningPercent": 80.0, "active": true},
    {"id": "client-2", "name": "Birch & Co", "project": "", "projects": [], "invoiceTo": "",
     "invoiceCc": "", "invoiceBcc": "", "billingContact": "", "billingAddress": "", "purchaseOrder": "",
     "hourlyRate": 120.0, "billingModel": "retainerPlusOverage", "retainerFee": 4000.0,
     "retainerHours": 30.0, "rolloverHours": 2.5, "warningPercent": 75.0, "active": true}
  ],
  "weeks": {
    "2026-05-11": [
      {"clientId": "client-2", "clientName": "Birch & Co", "project": "", "notes": "",
       "days": ["", "3", "", "", "", "", ""]}
    ],
    "2026-05-18": [
      {"clientId": "client-1", "clientName": "Acme Studio", "project": "Design", "notes": "Kick-off",
       "days": ["1.5", "2h", "", "1h 30m", "", "", ""]},
      {"clientId": "client-2", "clientName": "Birch & Co", "project": "", "notes": "",
       "days": ["", "4", "", "", "", "", ""]}
    ]
  },
  "invoices": [
    {"clientId": "client-1", "clientName": "Acme Studio", "month": "2026-05-01", "usedHours": 5.0,
     "hourlyRate": 150.0, "billingModel": "hourly", "retainerFee": 0.0, "includedHours": 0.0,
     "overageHours": 0.0, "amountDue": 750.0, "amountPaid": 0.0, "status": "unpaid", "locked": false,
     "sentAt": null, "paidAt": null, "updatedAt": "2026-05-20T09:00:00+00:00",
     "invoiceNumber": "INV-001", "exportCount": 0, "lastExportedAt": null}
  ]
})";

// A 2x2 PNG: a logo the branding check reads and refuses as too small.
constexpr unsigned char kSmallPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x11, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x10, 0x50, 0x30, 0xf8, 0x0f, 0xc2, 0x0c, 0x30, 0x06, 0x00, 0x2b, 0xb4, 0x05,
    0x7d, 0x5d, 0xb2, 0x6f, 0x42, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

void write_plain(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  check(out.good(), "the fuzz home could not be set up");
}

class Home {
 public:
  // Every folder the program looks for lies in the home; the locale names no currency.
  Home() {
    tv::Config settings = tv::default_config();
    settings.export_folder = (root_ / "exports").string();
    settings.update_source_url.clear();  // the update check then sends nothing
    seed_settings_ = tv::json::to_pretty(settings);
  }

  const fs::path& root() const { return root_; }
  fs::path settings_file() const { return root_ / "config" / "tallyvane" / std::string(tv::kSettingsFileName); }
  fs::path data_file() const { return root_ / "data" / "tallyvane" / std::string(tv::kDataFileName); }

  // Empties the home and puts the seed settings, ledger and logo back.
  void reset() {
    for (const auto& entry : fs::directory_iterator(root_)) fs::remove_all(entry.path());
    fs::create_directories(root_ / "home");
    write_plain(settings_file(), seed_settings_);
    write_plain(data_file(), kSeedLedger);
    write_plain(root_ / "logo.png", std::string_view(reinterpret_cast<const char*>(kSmallPng), sizeof kSmallPng));
  }

  // Whether the program would touch only the home through this path text, as given and as
  // the commands trim it. A NUL byte ends the path the system sees early, so it is never let
  // through.
  bool holds(std::string_view text) const {
    if (text.find('\0') != std::string_view::npos) return false;
    for (const std::string& form : {std::string(text), tv::trim(text)}) {
      if (form.empty()) continue;
      const fs::path normal = (root_ / fs::path(form)).lexically_normal();  // an absolute form replaces root_
      const fs::path inside = normal.lexically_relative(root_);
      if (inside.empty() || *inside.begin() == "..") return false;
    }
    return true;
  }

 private:
  tv::testing::TempHome home_;
  const fs::path& root_ = home_.root();
  std::string seed_settings_;
};

// The home is the working folder while a call runs, so relative paths land in it; the fuzzer's
// own relative paths (its corpus, its findings) need the old one back between calls.
class InHome {
 public:
  explicit InHome(const Home& h) : outside_(fs::current_path()) { fs::current_path(h.root()); }
  ~InHome() { fs::current_path(outside_); }
  InHome(const InHome&) = delete;
  InHome& operator=(const InHome&) = delete;

 private:
  fs::path outside_;
};

Home& home() {
  static Home h;
  return h;
}

const tv::FixedClock& fixed_clock() {
  static const tv::FixedClock clock(std::chrono::sys_days{std::chrono::year{2026} / 5 / 20} + std::chrono::hours{9});
  return clock;
}

// Waits until every operation queued on the store so far has run.
void drain(tv::StoreState& store) {
  auto done = std::make_shared<std::promise<void>>();
  auto finished = done->get_future();
  store.enqueue([done](tv::DataStore&) { done->set_value(); });
  check(finished.wait_for(kAnswerTimeout) == std::future_status::ready, "the store never became free again");
}

void check_answer(const tv::CommandAnswer& answer, std::string_view name) {
  check(tv::is_valid_utf8(answer.text), "an answer is not valid UTF-8");
  if (answer.ok) {
    check(nlohmann::json::accept(answer.text), "a value answer is not JSON");
    if (name == "check_for_update") check(answer.text == "null", "the update check offered an update without a source");
    return;
  }
  check(!answer.text.empty(), "a command was refused without a text");
  check(answer.text != tv::kCommandNotAnsweredText, "a command ended without answering");
  // An exception of the JSON library that escaped its reader would answer its own text, which
  // starts so; the page's texts never do (echoed values come after a fixed beginning).
  check(!answer.text.starts_with("[json.exception."), "a JSON library message reached the page");
}

// The files a call leaves behind must still read.
void check_files(const Home& h) {
  if (fs::exists(h.settings_file())) {
    auto text = tv::read_text_file(h.settings_file().string());
    check(text.ok(), "the settings file cannot be read after a command");
    check(tv::Config::deserialize(*text).ok(), "a command left a settings file that does not read");
  }
  auto text = tv::read_text_file(h.data_file().string());
  check(text.ok(), "the data file is gone after a command");
  check(tv::json::parse_text<tv::StoreData>(*text).ok(), "a command left a data file that does not read");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto line_end = input.find('\n');
  const std::string name(input.substr(0, line_end));
  const std::string_view args_text = line_end == std::string_view::npos ? std::string_view() : input.substr(line_end + 1);

  // The page sends its arguments as JSON text: text that is none never arrives.
  nlohmann::ordered_json args = nlohmann::ordered_json::object();
  if (args_text.find_first_not_of(" \t\r\n") != std::string_view::npos) {
    args = nlohmann::ordered_json::parse(args_text, nullptr, /*allow_exceptions=*/false);
    if (args.is_discarded()) return 0;
  }
  Home& h = home();
  if (args.is_object()) {
    for (std::string_view key : kPathKeys) {
      const auto it = args.find(std::string(key));
      if (it != args.end() && it->is_string() && !h.holds(it->get_ref<const std::string&>())) return 0;
    }
  }

  h.reset();
  const InHome in_home(h);  // left last, once every thread of the call is done
  tv::DataStore loaded = tv::DataStore::load(fixed_clock());
  check(!loaded.load_problem, "the seed ledger does not load");
  tv::StoreState store(std::move(loaded));
  // Workers of this call only: once they are joined, no task of the call still runs.
  auto pool = std::make_unique<tv::WorkerPool>(2);
  tv::CommandContext context{store, *pool, fixed_clock()};

  auto promise = std::make_shared<std::promise<tv::CommandAnswer>>();
  auto answered = promise->get_future();
  tv::dispatch_command(context, tv::CommandMessage{name, std::move(args), false,
                                                   tv::Responder([promise](tv::CommandAnswer a) {
                                                     promise->set_value(std::move(a));
                                                   })});
  check(answered.wait_for(kAnswerTimeout) == std::future_status::ready, "a command was not answered in time");
  check_answer(answered.get(), name);
  drain(store);
  pool.reset();
  drain(store);
  check_files(h);
  return 0;
}
