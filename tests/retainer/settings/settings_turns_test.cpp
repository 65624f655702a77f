// Changes of the settings by several processes at once (two sessions of the program): each
// change loads, changes and saves in its turn, so a change that answered ok is never lost to
// another that loaded the file before it was saved.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "retainer/settings/config.h"
#include "support/clock.h"
#include "test_support/settings_test_env.h"

namespace tv {
namespace {

class SettingsTurns : public testing::SettingsTest {};

TEST_F(SettingsTurns, ChangesOfFourProcessesAtOnceAreAllKept) {
  constexpr int kProcesses = 4;
  constexpr int kChanges = 30;
  const FixedClock clock(TimePoint{});
  ASSERT_TRUE(update_settings(clock, [](Config&) -> Status { return {}; }).ok());

  std::vector<std::pair<pid_t, int>> children;
  for (int p = 0; p < kProcesses; ++p) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      // Each change appends its own mark to what it loaded; the marks of the changes that
      // answered ok go back to the test.
      std::string kept;
      for (int i = 0; i < kChanges; ++i) {
        const std::string mark = "p" + std::to_string(p) + "-" + std::to_string(i) + ";";
        const Status changed = update_settings(clock, [&](Config& c) -> Status {
          c.payment_instructions += mark;
          return {};
        });
        if (changed) kept += mark;
      }
      (void)::write(fds[1], kept.data(), kept.size());
      ::_exit(0);
    }
    ::close(fds[1]);
    children.emplace_back(pid, fds[0]);
  }
  std::vector<std::string> answered_ok;
  for (auto& [pid, fd] : children) {
    std::string kept;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) kept.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    ::waitpid(pid, nullptr, 0);
    for (std::size_t at = 0, end; (end = kept.find(';', at)) != std::string::npos; at = end + 1) {
      answered_ok.push_back(kept.substr(at, end + 1 - at));
    }
  }
  EXPECT_EQ(answered_ok.size(), static_cast<std::size_t>(kProcesses * kChanges));
  const std::string held = Config::load().payment_instructions;
  for (const std::string& mark : answered_ok) EXPECT_NE(held.find(mark), std::string::npos) << mark << " is gone";
  EXPECT_TRUE(other_files().empty());
}

}  // namespace
}  // namespace tv
