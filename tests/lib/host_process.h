// The test host (tallyvane-ipc-host) as a child process with its standard input and output on
// pipes; it inherits this process's environment, so its folders are the test's.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

namespace tv::testing {

class HostProcess {
 public:
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;
  explicit HostProcess(const std::string& program) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::close(in[0]);
      ::close(in[1]);
      ::close(out[0]);
      ::close(out[1]);
      ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    to_host_ = ::fdopen(in[1], "w");
    from_host_ = ::fdopen(out[0], "r");
  }

  ~HostProcess() {
    close_input();
    if (from_host_) std::fclose(from_host_);
    if (pid_ > 0 && !waited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // Sends one request and reads the one answer line it gets.
  nlohmann::ordered_json ask(const std::string& request) { return nlohmann::ordered_json::parse(ask_line(request)); }

  // The answer line exactly as the host wrote it.
  std::string ask_line(const std::string& request) {
    std::fputs((request + "\n").c_str(), to_host_);
    std::fflush(to_host_);
    return read_line();
  }

  std::string read_line() {
    std::string line;
    for (int c; (c = std::fgetc(from_host_)) != EOF && c != '\n';) line += static_cast<char>(c);
    return line;
  }

  void close_input() {
    if (to_host_) std::fclose(to_host_);
    to_host_ = nullptr;
  }

  int wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  bool waited_ = false;
  std::FILE* to_host_ = nullptr;
  std::FILE* from_host_ = nullptr;
};

}  // namespace tv::testing
