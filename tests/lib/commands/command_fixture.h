// A command core on temporary folders: the settings and data folders of the environment point
// into a fresh temporary home, and call() sends one command through the real dispatcher and
// waits for its answer.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include "lib/commands/command_core.h"
#include "lib/commands/dispatch.h"
#include "support/clock.h"
#include "test_support/file_bytes.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_home.h"

namespace tv::testing {

class CommandTest : public ::testing::Test {
 protected:
  ~CommandTest() override { core_.reset(); }

  std::filesystem::path settings_path() const { return root_ / "config" / "tallyvane" / "tallyvane_config.json"; }
  std::filesystem::path data_folder_path() const { return root_ / "data" / "tallyvane"; }
  std::filesystem::path data_path() const { return data_folder_path() / "tallyvane_data.json"; }
  std::filesystem::path exports_path() const { return root_ / "exports"; }
  const std::filesystem::path& root() const { return root_; }

  // Starts the core: loads the store from the data folder, as start-up does.
  CommandContext& context() {
    if (!core_) core_ = std::make_unique<CommandCore>(clock_);
    return core_->context();
  }

  // Sends one command and waits for its answer.
  CommandAnswer call(const std::string& name, const std::string& args_json = "{}") {
    auto promise = std::make_shared<std::promise<CommandAnswer>>();
    auto answer = promise->get_future();
    dispatch_command(context(), CommandMessage{name, nlohmann::ordered_json::parse(args_json), false,
                                               Responder([promise](CommandAnswer a) { promise->set_value(std::move(a)); })});
    if (answer.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      ADD_FAILURE() << name << " did not answer";
      return {false, "no answer"};
    }
    return answer.get();
  }

  static CommandAnswer value(std::string json) { return {true, std::move(json)}; }
  static CommandAnswer error(std::string text) { return {false, std::move(text)}; }

  FixedClock clock_{std::chrono::sys_days{std::chrono::year{2026} / 5 / 20} + std::chrono::hours{9}};

 private:
  TempHome home_;
  const std::filesystem::path& root_ = home_.root();
  std::unique_ptr<CommandCore> core_;
};

}  // namespace tv::testing

namespace tv {
inline void PrintTo(const CommandAnswer& a, std::ostream* os) { *os << (a.ok ? "value " : "error ") << a.text; }
}  // namespace tv
