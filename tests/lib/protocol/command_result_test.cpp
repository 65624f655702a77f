// What every answer looks like on the wire: answered exactly once, encoded compact and as
// valid UTF-8, and a thrown exception's text never a library's own.
#include "lib/protocol/command_result.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/protocol/command_message.h"

namespace tv {
namespace {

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
