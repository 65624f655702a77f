// tallyvane-ipc-host: the real command core behind standard input and output, so the page's
// browser tests can drive it without a window. One JSON request per input line,
//   {"id":1,"cmd":"get_week_rows","args":{"weekStart":"2026-05-18"}}
// and one line per answer, in the order the answers come:
//   {"id":1,"ok":true,"value":[...]}   or   {"id":1,"ok":false,"error":"..."}
// It works on the data and settings folders its environment names (XDG_DATA_HOME,
// XDG_CONFIG_HOME, HOME) and ends when its input ends and every answer is written. With
// TALLYVANE_IPC_HOST_NOW (seconds since 1970, UTC) its clock starts at that moment and runs on
// from there, so a test gives the core the same "today" as the page.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "lib/commands/command_core.h"
#include "lib/protocol/command_envelope.h"
#include "support/clock.h"

namespace {

using nlohmann::ordered_json;

// The system clock, or one that started at the moment the environment names and runs on.
class HostClock final : public tv::Clock {
 public:
  HostClock() {
    const char* given = std::getenv("TALLYVANE_IPC_HOST_NOW");
    if (given == nullptr || *given == '\0') return;
    const auto start = std::chrono::system_clock::time_point(std::chrono::seconds(std::strtoll(given, nullptr, 10)));
    offset_ = start - std::chrono::system_clock::now();
  }
  tv::TimePoint now() const override { return std::chrono::system_clock::now() + offset_; }

 private:
  std::chrono::system_clock::duration offset_{};
};

class Output {
 public:
  void write(const ordered_json& id, const tv::CommandAnswer& answer) {
    const std::string line = tv::reply_envelope(answer, &id);
    std::lock_guard lock(mutex_);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    --pending_;
    done_.notify_all();
  }

  void expect_answer() {
    std::lock_guard lock(mutex_);
    ++pending_;
  }

  void wait_for_all() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return pending_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  int pending_ = 0;
};

}  // namespace

int main() {
  Output output;  // first in, last out: answers may still arrive while the rest shuts down
  HostClock clock;
  tv::CommandCore core(clock);
  if (core.load_problem()) std::cerr << *core.load_problem() << '\n';
  if (core.settings_problem()) std::cerr << *core.settings_problem() << '\n';
  // The first export then costs what the later ones do, as in the window.
  core.prepare_documents();

  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    output.expect_answer();
    tv::CommandRequest request = tv::parse_command_request(line, tv::kIpcHostRefusals);
    if (request.refused) {
      output.write(request.id, {false, std::move(*request.refused)});
      continue;
    }
    tv::CommandMessage message{std::move(request.cmd), std::move(request.args), false,
                               tv::Responder([&output, id = request.id](tv::CommandAnswer answer) {
                                 output.write(id, answer);
                               })};
    core.route(std::move(message));
  }
  output.wait_for_all();
  return 0;
}
