// Golden command sessions: each golden/commands/*.case file holds a data file, the request lines
// sent to the test host and the exact answer lines it must write, one answer per request, in
// turn. A case reads:
//
//   ; what the case shows (comment lines start with ';')
//   data                 the data file the host starts with, verbatim, up to "end data"
//   ...
//   end data
//   settings             optional: the settings file, verbatim, up to "end settings"
//   end settings
//   > {"id":1,"cmd":"get_week_rows","args":{"weekStart":"2026-05-18"}}
//   < {"id":1,"ok":true,"value":[]}
//   no data file         optional: no data file may exist when the session has ended
//
// The host runs on the system clock in a temporary home, so before an answer is compared the
// home's folder becomes $ROOT and every time stamp taken during the session becomes $NOW.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "host_process.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

fs::path cases_folder() { return fs::path(TALLYVANE_TEST_DATA) / "golden" / "commands"; }

struct Exchange {
  int line = 0;
  std::string request, answer;
};

struct GoldenCase {
  std::string data, settings;
  bool has_data = false, has_settings = false, no_data_file_after = false;
  std::vector<Exchange> exchanges;
  std::string problem;  // a case file that does not read is a failure of its own
};

GoldenCase read_case(const fs::path& file) {
  GoldenCase c;
  std::istringstream in(testing::read_bytes(file));
  std::string line;
  int number = 0;
  auto block = [&](const std::string& end, std::string& into) {
    for (std::string body; std::getline(in, body);) {
      ++number;
      if (body == end) return;
      into += body + "\n";
    }
    c.problem = "no \"" + end + "\"";
  };
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line.starts_with(';')) continue;
    if (line == "data") {
      c.has_data = true;
      block("end data", c.data);
    } else if (line == "settings") {
      c.has_settings = true;
      block("end settings", c.settings);
    } else if (line.starts_with("> ")) {
      c.exchanges.push_back({number, line.substr(2), {}});
    } else if (line.starts_with("< ") && !c.exchanges.empty() && c.exchanges.back().answer.empty()) {
      c.exchanges.back().answer = line.substr(2);
    } else if (line == "no data file") {
      c.no_data_file_after = true;
    } else {
      c.problem = "line " + std::to_string(number) + " is not understood: " + line;
    }
    if (!c.problem.empty()) break;
  }
  for (const auto& e : c.exchanges) {
    if (e.answer.empty()) c.problem = "the request of line " + std::to_string(e.line) + " has no answer";
  }
  return c;
}

using SystemTime = std::chrono::system_clock::time_point;

// RFC 3339 time stamps within [from, to], to the second, become $NOW.
std::string with_now_replaced(const std::string& text, SystemTime from, SystemTime to) {
  static const std::regex stamp(R"((\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(\.\d+)?\+00:00)");
  const auto first = std::chrono::floor<std::chrono::seconds>(from);
  const auto last = std::chrono::ceil<std::chrono::seconds>(to);
  std::string out;
  auto rest = text.cbegin();
  for (std::sregex_iterator it(text.begin(), text.end(), stamp), end; it != end; ++it) {
    const auto& m = *it;
    std::tm fields{};
    fields.tm_year = std::stoi(m[1]) - 1900;
    fields.tm_mon = std::stoi(m[2]) - 1;
    fields.tm_mday = std::stoi(m[3]);
    fields.tm_hour = std::stoi(m[4]);
    fields.tm_min = std::stoi(m[5]);
    fields.tm_sec = std::stoi(m[6]);
    const auto at = std::chrono::system_clock::from_time_t(::timegm(&fields));
    out.append(rest, m[0].first);
    out += (at >= first && at <= last) ? "$NOW" : m.str();
    rest = m[0].second;
  }
  out.append(rest, text.cend());
  return out;
}

std::string with_root_replaced(std::string text, const std::string& root) {
  for (std::size_t at; !root.empty() && (at = text.find(root)) != std::string::npos;) text.replace(at, root.size(), "$ROOT");
  return text;
}

std::vector<std::string> case_files() {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(cases_folder())) {
    if (entry.path().extension() == ".case") files.push_back(entry.path().filename().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

class GoldenCommands : public testing::CommandTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(GoldenCommands, AnswersEveryRequestExactly) {
  const GoldenCase golden = read_case(cases_folder() / GetParam());
  ASSERT_EQ(golden.problem, "") << GetParam();
  ASSERT_FALSE(golden.exchanges.empty()) << GetParam();
  if (golden.has_data) testing::write_bytes(data_path(), golden.data);
  if (golden.has_settings) testing::write_bytes(settings_path(), golden.settings);

  ::signal(SIGPIPE, SIG_IGN);
  testing::HostProcess host(TALLYVANE_IPC_HOST);
  for (const auto& e : golden.exchanges) {
    const SystemTime sent = std::chrono::system_clock::now();
    const std::string raw = host.ask_line(e.request);
    const std::string answer =
        with_root_replaced(with_now_replaced(raw, sent, std::chrono::system_clock::now()), root().string());
    EXPECT_EQ(answer, e.answer) << GetParam() << ":" << e.line << " " << e.request;
  }
  host.close_input();
  EXPECT_EQ(host.wait(), 0);
  if (golden.no_data_file_after) {
    EXPECT_FALSE(fs::exists(data_path())) << GetParam();
  }
}

std::string case_name(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = fs::path(info.param).stem().string();
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenCommands, ::testing::ValuesIn(case_files()), case_name);

TEST(GoldenCommandAnswers, OnlyStampsOfTheSessionBecomeNowAndTheHomeBecomesRoot) {
  std::tm fields{};
  fields.tm_year = 2026 - 1900;
  fields.tm_mon = 4;
  fields.tm_mday = 20;
  fields.tm_hour = 9;
  const auto at = std::chrono::system_clock::from_time_t(::timegm(&fields));
  EXPECT_EQ(with_now_replaced(R"({"a":"2026-05-20T09:00:00.250+00:00","b":"2026-05-20T08:59:58+00:00"})", at, at),
            R"({"a":"$NOW","b":"2026-05-20T08:59:58+00:00"})");
  EXPECT_EQ(with_root_replaced(R"("/tmp/t-1/exports/a.csv /tmp/t-1")", "/tmp/t-1"), R"("$ROOT/exports/a.csv $ROOT")");
}

}  // namespace
}  // namespace tv
