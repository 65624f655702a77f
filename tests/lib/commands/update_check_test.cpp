// The update check: version rules, the manifest rules and the request against a loopback server.
#include "lib/commands/update_check.h"

#include <gtest/gtest.h>

#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>

#include "loopback_server.h"
#include "test_support/run_in_child.h"
#include "test_support/temp_folder.h"

namespace tv {
namespace {

using namespace std::chrono_literals;

TEST(ParseVersion, ReadsAtMostThreeStrictPieces) {
  struct Case {
    std::string text;
    VersionTriple want;
  };
  const Case cases[] = {
      {"0.1.0", {0, 1, 0}},
      {"1.2", {1, 2, 0}},
      {"1.2.3.4", {1, 2, 0}},       // the third piece is "3.4"
      {"1.2.3-beta", {1, 2, 0}},
      {"v1.2.3", {0, 2, 3}},
      {"", {0, 0, 0}},
      {" 1.2.3", {0, 2, 3}},        // no trimming
      {"+1.2.3", {1, 2, 3}},
      {"-1.2.3", {0, 2, 3}},
      {"4294967295.0.0", {4294967295u, 0, 0}},
      {"4294967296.1.1", {0, 1, 1}},  // overflow counts 0, not the largest value
      {"1..3", {1, 0, 3}},
      {"++1", {0, 0, 0}},
      {"+", {0, 0, 0}},
      {"01.002.0003", {1, 2, 3}},
      {"1.2.3 ", {1, 2, 0}},
  };
  for (const auto& c : cases) {
    const auto got = parse_version(c.text);
    EXPECT_EQ(got.major, c.want.major) << c.text;
    EXPECT_EQ(got.minor, c.want.minor) << c.text;
    EXPECT_EQ(got.patch, c.want.patch) << c.text;
  }
}

std::string manifest(const std::string& version_json, const std::string& entry_json) {
  return R"({"version":)" + version_json + R"(,"notes":"x","platforms":{"other-os":{"url":"https://o/x"},")" +
         std::string(kUpdatePlatformKey) + R"(":)" + entry_json + "}}";
}

TEST(ReadUpdateManifest, AnswersOnlyANewerVersionWithAnAddress) {
  struct Case {
    std::string name;
    std::string body;
    std::string current;
    std::optional<UpdateOffer> want;
  };
  const std::string ok_entry = R"({"url":"https://d/x","signature":"s"})";
  const Case cases[] = {
      {"newer by number", manifest(R"("0.1.10")", ok_entry), "0.1.9", UpdateOffer{"0.1.10", "https://d/x"}},
      {"equal", manifest(R"("0.1.9")", ok_entry), "0.1.9", std::nullopt},
      {"older by number", manifest(R"("0.2.0")", ok_entry), "0.10.0", std::nullopt},
      {"four pieces", manifest(R"("1.2.3.4")", ok_entry), "1.2.1", std::nullopt},
      {"against empty", manifest(R"("1.0.0")", ok_entry), "", UpdateOffer{"1.0.0", "https://d/x"}},
      {"against text", manifest(R"("1.0.0")", ok_entry), "dev", UpdateOffer{"1.0.0", "https://d/x"}},
      {"text kept as sent", manifest(R"("1.2.3-beta+x")", ok_entry), "1.1.9", UpdateOffer{"1.2.3-beta+x", "https://d/x"}},
      {"empty url", manifest(R"("9.0.0")", R"({"url":""})"), "0.0.1", std::nullopt},
      {"missing url", manifest(R"("9.0.0")", R"({})"), "0.0.1", std::nullopt},
      {"url a number", manifest(R"("9.0.0")", R"({"url":5})"), "0.0.1", std::nullopt},
      {"entry not an object", manifest(R"("9.0.0")", R"("https://d/x")"), "0.0.1", std::nullopt},
      {"version a number", manifest("1.2", ok_entry), "0.0.1", std::nullopt},
      {"no entry for this platform", R"({"version":"9.0.0","platforms":{"other-os":{"url":"https://o/x"}}})", "0.0.1", std::nullopt},
      {"platforms not an object", R"({"version":"9.0.0","platforms":[]})", "0.0.1", std::nullopt},
      {"white space around", " \n" + manifest(R"("9.0.0")", ok_entry) + "\n ", "0.0.1", UpdateOffer{"9.0.0", "https://d/x"}},
      {"byte order mark", "\xEF\xBB\xBF" + manifest(R"("9.0.0")", ok_entry), "0.0.1", std::nullopt},
      {"trailing text", manifest(R"("9.0.0")", ok_entry) + "x", "0.0.1", std::nullopt},
      {"html page", "<html><body>Not here</body></html>", "0.0.1", std::nullopt},
      {"top level array", "[1]", "0.0.1", std::nullopt},
      {"empty body", "", "0.0.1", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_update_manifest(c.body, c.current), c.want) << c.name;
  }
}

class FetchUpdateOffer : public ::testing::Test {
 protected:
  static UpdateCheckLimits short_limits() {
    UpdateCheckLimits limits;
    limits.connect_timeout = 500ms;
    limits.total_timeout = 700ms;
    limits.max_body_bytes = 4096;
    return limits;
  }

  const std::string good_ = manifest(R"("1.0.0")", R"({"url":"https://d/x"})");
  testing::LoopbackServer server_{[this](const std::string& path) -> std::optional<std::string> {
    if (path == "/ok") return testing::LoopbackServer::response(200, good_);
    if (path == "/missing") return testing::LoopbackServer::response(404, good_);
    if (path == "/broken") return testing::LoopbackServer::response(500, good_);
    if (path == "/html") return testing::LoopbackServer::response(200, "<html>maintenance</html>", "Content-Type: text/html\r\n");
    if (path == "/bom") return testing::LoopbackServer::response(200, "\xEF\xBB\xBF" + good_);
    if (path == "/moved") return "HTTP/1.1 302 Found\r\nLocation: /ok\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    if (path == "/loop") return "HTTP/1.1 302 Found\r\nLocation: /loop\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    if (path == "/to-file") return "HTTP/1.1 302 Found\r\nLocation: file:///etc/hostname\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    if (path == "/huge") return testing::LoopbackServer::response(200, good_ + std::string(8192, ' '));
    return std::nullopt;  // "/hang": accepts and never answers
  }};
};

TEST_F(FetchUpdateOffer, AnswersWhatTheServerOffers) {
  struct Case {
    std::string path;
    std::optional<UpdateOffer> want;
  };
  const UpdateOffer offer{"1.0.0", "https://d/x"};
  const Case cases[] = {
      {"/ok", offer},
      {"/moved", offer},         // redirect followed
      {"/missing", std::nullopt},  // a valid manifest behind a 404 does not count
      {"/broken", std::nullopt},
      {"/html", std::nullopt},
      {"/bom", std::nullopt},
      {"/loop", std::nullopt},     // more redirects than allowed
      {"/to-file", std::nullopt},  // a redirect may not leave http and https
      {"/huge", std::nullopt},     // more than the body limit
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fetch_update_offer(server_.url(c.path), "0.0.1", short_limits()), c.want) << c.path;
  }
}

TEST_F(FetchUpdateOffer, TheAddressIsTrimmedFirst) {
  EXPECT_EQ(fetch_update_offer("  " + server_.url("/ok") + "\u00a0", "0.0.1", short_limits()),
            (UpdateOffer{"1.0.0", "https://d/x"}));
}

TEST_F(FetchUpdateOffer, AServerThatNeverAnswersEndsWithinTheBound) {
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(fetch_update_offer(server_.url("/hang"), "0.0.1", short_limits()), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_EQ(server_.connections(), 1);
}

TEST_F(FetchUpdateOffer, BlankOrUnusableAddressesSendNothing) {
  const std::string addresses[] = {
      "", "   ", "\u2003\t",
      "file:///etc/hostname",
      "ftp://127.0.0.1:" + std::to_string(server_.port()) + "/ok",
      "gopher://127.0.0.1:" + std::to_string(server_.port()) + "/ok",
      "127.0.0.1:" + std::to_string(server_.port()) + "/ok",  // no scheme: curl would guess one
      "not an address",
  };
  for (const auto& address : addresses) {
    EXPECT_EQ(fetch_update_offer(address, "0.0.1", short_limits()), std::nullopt) << address;
  }
  EXPECT_EQ(server_.connections(), 0);
}

// In a child: a network and a view of the files of its own, in which the name server is a socket
// on the loopback that takes every question and never answers. Empty when that worked, else why not.
std::string stall_the_name_server(const std::string& resolver_settings) {
  const auto failed = [](const char* step) { return std::string(step) + ": " + std::strerror(errno); };
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  const bool root = uid == 0;
  if (::unshare(CLONE_NEWNS | CLONE_NEWNET | (root ? 0 : CLONE_NEWUSER)) != 0) return failed("unshare");
  if (!root) {
    const auto write_file = [](const char* path, const std::string& text) {
      std::ofstream out(path);
      out << text;
      return static_cast<bool>(out.flush());
    };
    if (!write_file("/proc/self/setgroups", "deny") ||
        !write_file("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !write_file("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
      return failed("user map");
    }
  }
  // Private first: the bind mount below must not reach the machine's own file system.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return failed("private mounts");
  if (::mount(resolver_settings.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0) {
    return failed("bind resolv.conf");
  }
  const int control = ::socket(AF_INET, SOCK_DGRAM, 0);
  ifreq loopback{};
  std::strncpy(loopback.ifr_name, "lo", IFNAMSIZ - 1);
  bool up = control >= 0 && ::ioctl(control, SIOCGIFFLAGS, &loopback) == 0;
  if (up) {
    loopback.ifr_flags |= IFF_UP;
    up = ::ioctl(control, SIOCSIFFLAGS, &loopback) == 0;
  }
  if (control >= 0) ::close(control);
  if (!up) return failed("loopback");
  const int silent = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(53);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (silent < 0 || ::bind(silent, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return failed("name server socket");
  }
  return {};  // the socket stays open, never read, until the child ends
}

// The page waits for the check before it reads the week: a name server that never answers must
// not hold it past the connection limit, however long the system's resolver goes on asking.
TEST(UpdateCheckResolver, ANameServerThatNeverAnswersEndsAtTheConnectionLimit) {
  testing::TempFolder folder;
  const std::string settings = folder.write("resolv.conf", "nameserver 127.0.0.1\noptions timeout:30 attempts:1\n");
  const auto outcome = testing::run_in_child(
      [&]() -> std::string {
        if (auto why = stall_the_name_server(settings); !why.empty()) return "cannot stall: " + why;
        UpdateCheckLimits limits;
        limits.connect_timeout = 500ms;
        limits.total_timeout = 700ms;
        const auto start = std::chrono::steady_clock::now();
        const auto offer = fetch_update_offer("http://updates.example.invalid/update.json", "0.0.1", limits);
        const auto took = std::chrono::steady_clock::now() - start;
        return (offer ? "offer " : "none ") +
               std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(took).count());
      },
      20s);
  ASSERT_FALSE(outcome.timed_out) << "the check waited for the name server";
  if (outcome.answer.rfind("cannot stall", 0) == 0) GTEST_SKIP() << outcome.answer;
  ASSERT_EQ(outcome.answer.rfind("none ", 0), 0u) << outcome.answer;
  EXPECT_LT(std::stol(outcome.answer.substr(5)), 5000) << outcome.answer;
}

}  // namespace
}  // namespace tv
