// The test host (tallyvane-ipc-host) as a child process with its standard input and output on
// pipes; it inherits this process's environment, so its folders are the test's.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "test_support/child_process.h"

namespace tv::testing {

class HostProcess {
 public:
  explicit HostProcess(const std::string& program) : child_({program}) {}

  // Sends one request and reads the one answer line it gets.
  nlohmann::ordered_json ask(const std::string& request) { return nlohmann::ordered_json::parse(ask_line(request)); }

  // The answer line exactly as the host wrote it.
  std::string ask_line(const std::string& request) {
    child_.write_line(request);
    return child_.read_line();
  }

  void close_input() { child_.close_input(); }
  int wait() { return child_.wait(); }

 private:
  ChildProcess child_;
};

}  // namespace tv::testing
