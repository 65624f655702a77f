// Name matching, where commands run, and the answer of a name that is no command.
#include "lib/commands/dispatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "lib/protocol/command_result.h"

namespace tv {
namespace {

// Runs posted tasks only when the test says so.
class ManualExecutor final : public Executor {
 public:
  void post(Task task) override { tasks_.push_back(std::move(task)); }
  std::size_t pending() const { return tasks_.size(); }
  void run_all() {
    while (!tasks_.empty()) {
      auto t = std::move(tasks_.front());
      tasks_.pop_front();
      t();
    }
  }

 private:
  std::deque<Task> tasks_;
};

struct Recorded {
  std::optional<CommandAnswer> answer;
  int calls = 0;
};

class Dispatch : public ::testing::Test {
 protected:
  CommandMessage message(std::string name, nlohmann::ordered_json args = nlohmann::ordered_json::object()) {
    return CommandMessage{std::move(name), std::move(args), false, Responder([this](CommandAnswer a) {
                            recorded_.answer = std::move(a);
                            ++recorded_.calls;
                          })};
  }

  StoreState store_{DataStore{}};
  ManualExecutor workers_;
  FixedClock clock_{TimePoint{}};
  CommandContext context_{store_, workers_, clock_};
  Recorded recorded_;
};

TEST_F(Dispatch, OnlyExactNamesAreCommands) {
  const std::string names[] = {
      "Get_config", "get_config ", " get_config", "GET_CHANGELOG", "get_changelog\n", "plugin_x", "",
      "get_chang",                   // shorter than any command
      "check_for_update_and_more_x",  // longer than any command
      "get_changelo", "plugin:app|version", std::string("get_changelog\0", 14),
  };
  for (const auto& name : names) {
    recorded_ = {};
    EXPECT_FALSE(dispatch_command(context_, message(name))) << name;
    ASSERT_EQ(recorded_.calls, 1) << name;
    EXPECT_EQ(*recorded_.answer, (CommandAnswer{false, "Command " + name + " not found"})) << name;
  }
  EXPECT_EQ(workers_.pending(), 0u);
}

TEST_F(Dispatch, ANotFoundNameWithBrokenBytesStillAnswersValidText) {
  EXPECT_FALSE(dispatch_command(context_, message("get_\xff_config")));
  EXPECT_EQ(recorded_.answer->text, "Command get_\xEF\xBF\xBD_config not found");
}

TEST_F(Dispatch, SynchronousCommandsAnswerBeforeReturning) {
  EXPECT_TRUE(dispatch_command(context_, message("get_changelog", "ignored")));
  ASSERT_EQ(recorded_.calls, 1);
  EXPECT_TRUE(recorded_.answer->ok);
  EXPECT_EQ(workers_.pending(), 0u);
}

TEST_F(Dispatch, AsynchronousCommandsRunLaterOnAWorker) {
  // The logo check decodes the image, which may take seconds: the window's thread never waits.
  EXPECT_TRUE(dispatch_command(context_, message("validate_branding_image")));
  EXPECT_EQ(recorded_.calls, 0);
  EXPECT_EQ(workers_.pending(), 1u);
  workers_.run_all();
  EXPECT_EQ(recorded_.calls, 1);
  recorded_ = {};
  // Nothing runs in the dispatcher, not even the argument check.
  EXPECT_TRUE(dispatch_command(context_, message("check_for_update")));
  EXPECT_EQ(recorded_.calls, 0);
  ASSERT_EQ(workers_.pending(), 1u);
  workers_.run_all();
  ASSERT_EQ(recorded_.calls, 1);
  EXPECT_EQ(*recorded_.answer,
            (CommandAnswer{false,
                           "invalid args `currentVersion` for command `check_for_update`: command check_for_update "
                           "missing required key currentVersion"}));
}

// Counts what is posted to the workers and runs it on a thread of its own.
class CountingPool final : public Executor {
 public:
  void post(Task task) override {
    ++posted;
    pool_.post(std::move(task));
  }
  std::atomic<int> posted{0};

 private:
  WorkerPool pool_{1};
};

TEST(StoreCommandAnswers, AnOutcomeWithoutAValueIsAnsweredFromTheTurnAndAListOnAWorker) {
  struct Case {
    const char* name;
    const char* args;
    int posts;  // the command's own run, and the encoding of a value
    CommandAnswer want;
  };
  const Case cases[] = {
      {"delete_client", R"({"clientId":"c1"})", 1, {false, "no saves in this test"}},
      {"get_clients", "{}", 2, {true, "[]"}},
  };
  for (const Case& c : cases) {
    FixedClock clock{TimePoint{}};
    DataStore blocked;
    blocked.save_blocked = "no saves in this test";
    StoreState store(std::move(blocked));
    CountingPool workers;
    CommandContext context{store, workers, clock};
    auto promise = std::make_shared<std::promise<CommandAnswer>>();
    auto answer = promise->get_future();
    dispatch_command(context, CommandMessage{c.name, nlohmann::ordered_json::parse(c.args), false,
                                             Responder([promise](CommandAnswer a) { promise->set_value(std::move(a)); })});
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready) << c.name;
    EXPECT_EQ(answer.get(), c.want) << c.name;
    EXPECT_EQ(workers.posted.load(), c.posts) << c.name;
  }
}

}  // namespace
}  // namespace tv
