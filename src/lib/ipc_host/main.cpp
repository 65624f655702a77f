// tallyvane-ipc-host: the real command core behind standard input and output, so the page's
// browser tests can drive it without a window. One JSON request per input line,
//   {"id":1,"cmd":"get_week_rows","args":{"weekStart":"2026-05-18"}}
// and one line per answer, in the order the answers come:
//   {"id":1,"ok":true,"value":[...]}   or   {"id":1,"ok":false,"error":"..."}
// It works on the data and settings folders its environment names (XDG_DATA_HOME,
// XDG_CONFIG_HOME, HOME) and ends when its input ends and every answer is written.
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "lib/changelog.h"
#include "lib/command_result.h"
#include "lib/dispatch.h"
#include "lib/runtime.h"
#include "lib/store_state.h"
#include "retainer/config.h"
#include "retainer/data_store.h"
#include "support/clock.h"
#include "support/json.h"

namespace {

using nlohmann::ordered_json;

constexpr std::string_view kVersionCommand = "plugin:app|version";
constexpr std::string_view kShellCommandPrefix = "plugin:";
constexpr std::string_view kTooDeep = "request is nested too deeply: ";

class Output {
 public:
  void write(const ordered_json& id, const tv::CommandAnswer& answer) {
    std::string line = "{\"id\":" + id.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    if (answer.ok) {
      line += ",\"ok\":true,\"value\":" + answer.text + "}";
    } else {
      line += ",\"ok\":false,\"error\":" +
              ordered_json(answer.text).dump(-1, ' ', false, ordered_json::error_handler_t::replace) + "}";
    }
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
  tv::SystemClock clock;
  tv::DataStore loaded = tv::DataStore::load(clock);
  if (loaded.load_problem) std::cerr << *loaded.load_problem << '\n';
  if (auto settings = tv::settings_problem_at_start()) std::cerr << *settings << '\n';
  tv::StoreState store(std::move(loaded));
  tv::WorkerPool workers(4);
  tv::CommandContext context{store, workers, clock};

  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    output.expect_answer();
    // A line nested thousands deep would exhaust the stack in the copies of the parsed value,
    // so depth is refused before anything is built; such a request has no id to answer with.
    if (auto nesting = tv::json::check_nesting(line); !nesting) {
      output.write(ordered_json(), {false, std::string(kTooDeep) + nesting.error()});
      continue;
    }
    const auto request = ordered_json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (request.is_discarded() || !request.is_object() || !request.contains("cmd") || !request["cmd"].is_string()) {
      const ordered_json id = request.is_object() && request.contains("id") ? request["id"] : ordered_json();
      output.write(id, {false, "request must be a JSON object with a text \"cmd\""});
      continue;
    }
    const ordered_json id = request.contains("id") ? request["id"] : ordered_json();
    tv::CommandMessage message{request["cmd"].get<std::string>(),
                               request.contains("args") ? request["args"] : ordered_json::object(), false,
                               tv::Responder([&output, id](tv::CommandAnswer answer) { output.write(id, answer); })};
    if (message.name == kVersionCommand) {
      message.responder.resolve(tv::encode_command_result(std::string(tv::kAppVersion)));
    } else if (message.name.starts_with(kShellCommandPrefix)) {
      message.responder.reject(tv::command_not_found_text(message.name));
    } else {
      tv::dispatch_command(context, std::move(message));
    }
  }
  output.wait_for_all();
  return 0;
}
