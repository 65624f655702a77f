// A command core on temporary folders: the settings and data folders of the environment point
// into a fresh temporary home, and call() sends one command through the real dispatcher and
// waits for its answer.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "lib/dispatch.h"
#include "lib/runtime.h"
#include "lib/store_state.h"
#include "retainer/ledger/data_store.h"
#include "support/clock.h"

namespace tv::testing {

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

inline std::string read_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_bytes(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

class CommandTest : public ::testing::Test {
 protected:
  CommandTest()
      : root_(make_root()),
        home_("HOME", (root_ / "home").string()),
        config_("XDG_CONFIG_HOME", (root_ / "config").string()),
        data_("XDG_DATA_HOME", (root_ / "data").string()),
        lc_monetary_("LC_MONETARY", std::nullopt),
        lc_all_("LC_ALL", std::nullopt),
        lang_("LANG", std::nullopt) {
    std::filesystem::create_directories(root_ / "home");
  }

  ~CommandTest() override {
    context_.reset();
    workers_.reset();
    store_.reset();
    std::error_code ec;
    std::filesystem::permissions(data_folder_path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root_, ec);
  }

  std::filesystem::path settings_path() const { return root_ / "config" / "tallyvane" / "tallyvane_config.json"; }
  std::filesystem::path data_folder_path() const { return root_ / "data" / "tallyvane"; }
  std::filesystem::path data_path() const { return data_folder_path() / "tallyvane_data.json"; }
  std::filesystem::path exports_path() const { return root_ / "exports"; }
  const std::filesystem::path& root() const { return root_; }

  // Starts the core: loads the store from the data folder, as start-up does.
  CommandContext& context() {
    if (!context_) {
      store_ = std::make_unique<StoreState>(DataStore::load(clock_));
      workers_ = std::make_unique<WorkerPool>(4);
      context_.reset(new CommandContext{*store_, *workers_, clock_});
    }
    return *context_;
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
  static std::filesystem::path make_root() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tallyvane-commands-XXXXXX").string();
    const char* made = ::mkdtemp(pattern.data());
    return made ? std::filesystem::path(made) : std::filesystem::path(pattern);
  }

  std::filesystem::path root_;
  ScopedEnv home_, config_, data_, lc_monetary_, lc_all_, lang_;
  std::unique_ptr<StoreState> store_;
  std::unique_ptr<WorkerPool> workers_;
  std::unique_ptr<CommandContext> context_;
};

}  // namespace tv::testing

namespace tv {
inline void PrintTo(const CommandAnswer& a, std::ostream* os) { *os << (a.ok ? "value " : "error ") << a.text; }
}  // namespace tv
