// Name matching, where commands run, and what every answer looks like on the wire.
#include "lib/dispatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>
#include <deque>
#include <limits>
#include <optional>

#include "lib/command_result.h"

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

TEST(Responder, AnswersOnceAndRejectsWhenDroppedUnanswered) {
  std::vector<CommandAnswer> seen;
  {
    Responder r([&](CommandAnswer a) { seen.push_back(std::move(a)); });
    Responder copy = r;
  }
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], (CommandAnswer{false, kCommandNotAnsweredText}));
  seen.clear();
  {
    Responder r([&](CommandAnswer a) { seen.push_back(std::move(a)); });
    r.resolve("null");
    EXPECT_TRUE(r.answered());
  }
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], (CommandAnswer{true, "null"}));
}

// A record of this test: numbers that are not finite, and a path that is not UTF-8.
struct Sample {
  double amount = 0;
  std::string path;
};
void write_json(json::Writer& w, const Sample& s) {
  static const json::Fields<Sample> fields = {{"amount", &Sample::amount}, {"path", &Sample::path}};
  json::write_record(w, s, fields);
}

TEST(EncodeCommandResult, CompactWithNullForNonFiniteAndValidUtf8) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(encode_command_result(std::vector<Sample>{{nan, "/tmp/a\xff.pdf"}, {-inf, "b"}, {1.5, "c"}}),
            R"([{"amount":null,"path":"/tmp/a)"
            "\xEF\xBF\xBD"
            R"(.pdf"},{"amount":null,"path":"b"},{"amount":1.5,"path":"c"}])");
  EXPECT_EQ(encode_command_result(std::vector<Sample>{}), "[]");
  EXPECT_EQ(encode_command_result(std::string("a \"b\"")), R"("a \"b\"")");
  EXPECT_EQ(encode_command_result(std::optional<std::string>{}), "null");
}

TEST(ThrownText, NeverNamesALibraryException) {
  struct Case {
    std::function<void()> thrower;
    std::string want;
  };
  const Case cases[] = {
      {[] { throw std::bad_alloc(); }, "Not enough memory to finish the command"},
      {[] { (void)std::vector<int>().at(3); }, kCommandNotAnsweredText},
      {[] { std::string().reserve(std::string().max_size() + 1); }, kCommandNotAnsweredText},
      {[] { throw 42; }, kCommandNotAnsweredText},
      {[] { throw std::runtime_error("disk on fire"); }, "disk on fire"},
  };
  for (const auto& c : cases) {
    std::string got;
    try {
      c.thrower();
    } catch (...) {
      got = thrown_text();
    }
    EXPECT_EQ(got, c.want);
  }
}

}  // namespace
}  // namespace tv
