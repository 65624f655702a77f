// The real window, under a display and a session bus (scripts/test runs these under Xvfb and
// dbus-run-session). Without them the tests skip, unless TALLYVANE_REQUIRE_WINDOW=1 says they
// must run.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "lib/shell/page_assets.h"
#include "support/dates.h"
#include "test_support/child_process.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_folder.h"
#include "window_session.h"

namespace tv {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using Json = nlohmann::json;
using window_testing::use_home;

struct FileStamp {
  ino_t inode = 0;
  timespec modified{};
  bool operator==(const FileStamp& o) const {
    return inode == o.inode && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
  }
};

FileStamp stamp(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return FileStamp{info.st_ino, info.st_mtim};
}

// The file's stamp once it has stayed the same for half a second (at most five seconds).
FileStamp settled_stamp(const std::string& path) {
  FileStamp last = stamp(path);
  for (int quiet = 0, round = 0; quiet < 5 && round < 50; ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const FileStamp now = stamp(path);
    quiet = now == last ? quiet + 1 : 0;
    last = now;
  }
  return last;
}

std::string run_text(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

// The visible top-level windows of a process titled exactly "Tallyvane".
std::vector<std::string> windows_of(pid_t pid) {
  std::istringstream lines(
      run_text("xdotool search --all --onlyvisible --pid " + std::to_string(pid) + " --name '^Tallyvane$' 2>/dev/null"));
  std::vector<std::string> ids;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) ids.push_back(line);
  }
  return ids;
}

// A server on the loopback that takes connections and never answers them.
class SilentServer {
 public:
  SilentServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(fd_, reinterpret_cast<sockaddr*>(&address), size);
    listen(fd_, 8);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  ~SilentServer() { close(fd_); }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// One first launch of the probe on fresh data and settings folders.
class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_WINDOW_ENVIRONMENT();
    use_home(home, "p");

    data_file = home.write("data/tallyvane/tallyvane_data.json", R"({"clients":[],"weeks":{},"invoices":[]})");
    home.write("config/tallyvane/tallyvane_config.json",
               R"({"update_source_url":"http://127.0.0.1:)" + std::to_string(silent.port()) + R"(/update.json"})");
    auto icon = load_resource_text(kWindowIconResource);
    ASSERT_TRUE(icon.ok());
    inside_asset = home.write("data/tallyvane/branding/consultant-icon.png", *icon);
    outside_asset = home.write("data/elsewhere.png", *icon);

    first = std::make_unique<ChildProcess>(std::vector<std::string>{
        TALLYVANE_WINDOW_PROBE, "some-arg", "--report", home / "report.json", "--snapshot", home / "shot.png",
        "--inside-asset", inside_asset, "--outside-asset", outside_asset});
    ASSERT_TRUE(first->started());
    ASSERT_TRUE(first->wait_for_line("READY", 90s)) << "the probe never finished loading the page";
    // The page syncs the month's invoice records as it starts, which saves the data file; what
    // the tests watch is that nothing writes it after that.
    before = settled_stamp(data_file);
    std::ifstream in(home / "report.json");
    report = Json::parse(in, nullptr, false);
    ASSERT_FALSE(report.is_discarded());
  }

  void TearDown() override {
    if (first) {
      first->write_line("close");
      first->wait(10s);
    }
  }

  // Keeps the screenshot where the test run leaves its artefacts.
  void keep_screenshot() {
    std::filesystem::create_directories("artifacts");
    std::error_code ignored;
    std::filesystem::copy_file(home / "shot.png", "artifacts/main-window.png",
                               std::filesystem::copy_options::overwrite_existing, ignored);
  }

  testing::TempFolder home;
  SilentServer silent;
  std::string data_file;
  std::string inside_asset;
  std::string outside_asset;
  FileStamp before;
  std::unique_ptr<ChildProcess> first;
  Json report;
};

TEST_F(MainWindow, ShowsThePageFromTheBuiltInAssetsAtItsSize) {
  const Json& page = report["page"];
  EXPECT_TRUE(page.value("rootRendered", false)) << report.dump(2);
  EXPECT_EQ(page.value("title", ""), "Tallyvane");
  EXPECT_EQ(page.value("href", ""), "tallyvane://app/index.html");
  EXPECT_EQ(report["initialSize"], Json({1440, 640}));
  EXPECT_EQ(report["icon"], Json({128, 128}));
  // Shrunk below its minimum, the page keeps its minimum size.
  ASSERT_TRUE(report["shrunkView"].is_array());
  EXPECT_GE(report["shrunkView"][0].get<int>(), 1024);
  EXPECT_GE(report["shrunkView"][1].get<int>(), 480);
  EXPECT_TRUE(report.value("snapshotSaved", false));
  keep_screenshot();

  const auto ids = windows_of(first->pid());
  ASSERT_EQ(ids.size(), 1u);
  const std::string geometry = run_text("xdotool getwindowgeometry " + ids[0]);
  EXPECT_NE(geometry.find("Geometry: 1440x640"), std::string::npos) << geometry;
}

TEST_F(MainWindow, TheBridgeAnswersValuesAndRejectsWithPlainTexts) {
  const Json& page = report["page"];
  EXPECT_EQ(page.value("bridgeType", ""), "object");
  EXPECT_EQ(page["version"], Json({{"ok", true}, {"value", "0.1.0"}}));
  // The program's own commands go to the dispatcher, which also words an unknown name.
  EXPECT_EQ(page["config"].value("ok", false), true) << page["config"].dump();
  EXPECT_TRUE(page["config"]["value"].is_object());
  EXPECT_EQ(page["changelog"].value("ok", false), true);
  EXPECT_EQ(page["changelog"]["value"].size(), 5u);
  EXPECT_EQ(page["wrongCase"], Json({{"ok", false}, {"type", "string"}, {"error", "Command Get_config not found"}}));
  for (const char* key : {"plugin:dialog|save", "plugin:dialog|message", "plugin:window|close"}) {
    SCOPED_TRACE(key);
    const char* field = std::string(key) == "plugin:dialog|save"      ? "dialogSave"
                        : std::string(key) == "plugin:dialog|message" ? "dialogMessage"
                                                                       : "windowClose";
    EXPECT_EQ(page[field], Json({{"ok", false}, {"type", "string"}, {"error", std::string(key) + " not allowed"}}));
  }
  EXPECT_EQ(page["openFileUrl"],
            Json({{"ok", false}, {"type", "string"}, {"error", "Not allowed to open url file:///etc/passwd"}}));
  EXPECT_EQ(page.value("convertedSrc", ""), "asset://localhost/%2Ftmp%2Fa%20b%2Fc.png");
}

TEST_F(MainWindow, LocalFilesLoadOnlyFromTheDataFolder) {
  const Json& page = report["page"];
  EXPECT_EQ(page.value("insideImage", 0), 128);
  EXPECT_EQ(page.value("outsideImage", 0), -1);
}

TEST_F(MainWindow, NeverNavigatesAwayFromThePage) {
  EXPECT_EQ(report.value("uriAfterNavigation", ""), "tallyvane://app/index.html");
  EXPECT_EQ(windows_of(first->pid()).size(), 1u);
}

TEST_F(MainWindow, ASecondLaunchHandsOverAndEndsWithoutAWindowOrAWrite) {
  ChildProcess second({TALLYVANE_WINDOW_PROBE, "a", "b"});
  ASSERT_TRUE(second.started());
  EXPECT_EQ(second.wait(5s), std::optional<int>(0));
  EXPECT_TRUE(first->wait_for_line("SECOND-INSTANCE", 5s));
  EXPECT_TRUE(windows_of(second.pid()).empty());
  EXPECT_EQ(windows_of(first->pid()).size(), 1u);
  EXPECT_TRUE(stamp(data_file) == before);
}

TEST_F(MainWindow, ClosingTheWindowEndsTheProcessAtOnceWhileACommandStillRuns) {
  // The probe left an update check waiting on the silent server (its limit is 30 s).
  first->write_line("close");
  EXPECT_EQ(first->wait(5s), std::optional<int>(0));
  EXPECT_TRUE(stamp(data_file) == before);
  first.reset();
}

TEST(Program, ADataFileThatDoesNotReadIsKeptAndNamedInAWarningOverTheWindow) {
  REQUIRE_WINDOW_ENVIRONMENT();
  testing::TempFolder home;
  use_home(home, "n");
  const std::string broken = R"({"clients":[)";
  const std::string data_file = home.write("data/tallyvane/tallyvane_data.json", broken);
  // The page reads the week only after the update check, which waits out its limits on a
  // machine whose network does not answer: without the check, the start-up save below does
  // not depend on the network.
  home.write("config/tallyvane/tallyvane_config.json", R"({"check_updates":false})");

  ChildProcess probe({TALLYVANE_WINDOW_PROBE, "--report", home / "report.json"});
  ASSERT_TRUE(probe.started());
  ASSERT_TRUE(probe.wait_for_line("READY", 90s));
  std::string found;
  for (int round = 0; round < 50 && found.empty(); ++round) {
    found = run_text("xdotool search --all --onlyvisible --pid " + std::to_string(probe.pid()) +
                     " --name '^Tallyvane: data file$' 2>/dev/null");
    if (found.empty()) std::this_thread::sleep_for(100ms);
  }
  EXPECT_FALSE(found.empty()) << "no warning window";

  // The page's start-up saves the (empty) ledger, which first sets the unreadable bytes aside
  // beside it. That save comes some time after the window shows: wait for it before closing.
  const auto kept_aside = [&] {
    for (const auto& entry : std::filesystem::directory_iterator(home / "data/tallyvane")) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("tallyvane_data.json.unreadable-", 0) != 0) continue;
      return testing::read_bytes(entry.path()) == broken;
    }
    return false;
  };
  bool kept = false;
  for (int round = 0; round < 300 && !(kept = kept_aside()); ++round) std::this_thread::sleep_for(100ms);
  probe.write_line("close");
  EXPECT_EQ(probe.wait(10s), std::optional<int>(0));
  EXPECT_TRUE(kept);
}

TEST(Program, ASettingsFileThatDoesNotReadIsNamedInAWarningOverTheWindow) {
  REQUIRE_WINDOW_ENVIRONMENT();
  testing::TempFolder home;
  use_home(home, "s");
  const std::string broken = "{\"consultant_name\": \"Ann\",}";
  const std::string settings_file = home.write("config/tallyvane/tallyvane_config.json", broken);

  ChildProcess probe({TALLYVANE_WINDOW_PROBE, "--report", home / "report.json"});
  ASSERT_TRUE(probe.started());
  ASSERT_TRUE(probe.wait_for_line("READY", 90s));
  std::string found;
  for (int round = 0; round < 50 && found.empty(); ++round) {
    found = run_text("xdotool search --all --onlyvisible --pid " + std::to_string(probe.pid()) +
                     " --name '^Tallyvane: settings file$' 2>/dev/null");
    if (found.empty()) std::this_thread::sleep_for(100ms);
  }
  EXPECT_FALSE(found.empty()) << "no warning window";
  probe.write_line("close");
  EXPECT_EQ(probe.wait(10s), std::optional<int>(0));
  // Nothing saved the settings, so the file is where it was, byte for byte.
  EXPECT_EQ(window_testing::read_bytes(settings_file), broken);
}

// Three active clients, each with a row of the week holding today.
Json three_clients_this_week() {
  const auto day = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  const auto monday = day - (std::chrono::weekday(day) - std::chrono::Monday);
  Json clients = Json::array();
  Json rows = Json::array();
  for (const char* name : {"Brightline Analytics", "Brightline Media Group", "Keller & Söhne Logistik"}) {
    const std::string id = std::string("client-") + std::to_string(clients.size() + 1);
    clients.push_back({{"id", id}, {"name", name}, {"project", "Build"}, {"projects", {"Build"}}, {"hourlyRate", 95.5},
                       {"billingModel", "hourly"}, {"warningPercent", 80.0}, {"active", true}});
    rows.push_back({{"clientId", id}, {"clientName", name}, {"project", "Build"}, {"notes", "Sprint work"},
                    {"days", {"10h 30m", "2", "", "", "", "", "1"}}});
  }
  const std::string week = format_date(monday);
  return {{"clients", clients}, {"weeks", {{week, rows}}}, {"invoices", Json::array()}};
}

// What the page shows at the edge of the window: the right ends of "Tools", the last burn card
// and the first remove button, against the page's and the screen's width, in CSS pixels.
constexpr const char* kEdgesScript = R"js(
  const end = Date.now() + 30000;
  const ready = () => document.querySelectorAll('[data-testid="burn-card"]').length === 3 &&
    document.querySelector('button[title="Remove row"]');
  while (!ready()) {
    if (Date.now() > end) throw new Error("the week and its burn cards never showed");
    await new Promise((r) => setTimeout(r, 50));
  }
  const right = (el) => Math.round(el.getBoundingClientRect().right);
  const tools = [...document.querySelectorAll("header button")].find((b) => b.textContent.trim() === "Tools");
  return {
    pixelRatio: window.devicePixelRatio,
    screen: [screen.width, screen.height],
    page: [window.innerWidth, window.innerHeight],
    scrollWidth: document.documentElement.scrollWidth,
    tools: right(tools),
    lastCard: Math.max(...[...document.querySelectorAll('[data-testid="burn-card"]')].map(right)),
    remove: right(document.querySelector('button[title="Remove row"]')),
  };
)js";

TEST(Program, AtTwiceTheScaleOnA1920x1200ScreenTheWindowAndItsLeastSizeFitTheScreen) {
  REQUIRE_WINDOW_ENVIRONMENT();
  testing::TempFolder home;
  use_home(home, "g");
  home.write("data/tallyvane/tallyvane_data.json", three_clients_this_week().dump(2));
  home.write("config/tallyvane/tallyvane_config.json",
             R"({"onboarding_completed":true,"check_updates":false,"week_start_day":1,"consultant_name":"Ada Consulting"})");
  const std::string script = home.write("edges.js", kEdgesScript);
  // A screen of its own, at twice the scale: 960 by 600 logical pixels, the work area too (no panels).
  testing::ScopedEnv scale("GDK_SCALE", "2");
  ChildProcess probe({"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1920x1200x24", TALLYVANE_WINDOW_PROBE, "--script",
                      script, "--report", home / "report.json"});
  ASSERT_TRUE(probe.started());
  ASSERT_TRUE(probe.wait_for_line("READY", 120s)) << "the probe never finished its script";
  probe.write_line("close");
  probe.wait(10s);
  const Json report = window_testing::read_json_file(home / "report.json");
  ASSERT_TRUE(report.is_object());
  ASSERT_FALSE(report.contains("scriptError")) << report.dump(2);
  EXPECT_EQ(report["scale"], 2);
  EXPECT_EQ(report["workArea"], Json({960, 600}));
  // The window opens within the screen and cannot be made wider or taller than it.
  EXPECT_LE(report["windowSize"][0].get<int>(), 960) << report.dump(2);
  EXPECT_LE(report["windowSize"][1].get<int>(), 600) << report.dump(2);
  EXPECT_EQ(report["minimumSize"], Json({960, 480}));
  const Json& page = report["script"];
  EXPECT_EQ(page["pixelRatio"], 2);
  EXPECT_EQ(page["screen"], Json({960, 600}));
  const int width = page["page"][0].get<int>();
  EXPECT_LE(width, 960) << page.dump();
  // Nothing the user needs lies beyond the window's edge.
  EXPECT_LE(page["scrollWidth"].get<int>(), width) << page.dump();
  for (const char* edge : {"tools", "lastCard", "remove"}) EXPECT_LE(page[edge].get<int>(), width) << edge << " " << page.dump();
}

TEST(Program, WithoutADisplayEndsWithTheStartUpFailureStatus) {
  testing::TempFolder home;
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY HOME=" + home.path().string() + " XDG_DATA_HOME=" +
                              (home / "data").string() + " " TALLYVANE_PROGRAM " 2>&1; echo status=$?";
  const std::string out = run_text(command);
  EXPECT_NE(out.find("Failed to setup app: cannot open display"), std::string::npos) << out;
  EXPECT_NE(out.find("status=101"), std::string::npos) << out;
}

}  // namespace
}  // namespace tv
