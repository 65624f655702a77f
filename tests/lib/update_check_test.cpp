// The update check: version rules, the manifest rules and the request against a loopback server.
#include "lib/update_check.h"

#include <gtest/gtest.h>

#include <chrono>

#include "loopback_server.h"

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

}  // namespace
}  // namespace tv
