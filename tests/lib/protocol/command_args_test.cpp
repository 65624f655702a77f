// Reading arguments: every kind, absent against null, several in the order of their keys, and the
// exact argument error texts.
#include "lib/protocol/command_args.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

namespace tv {
namespace {

using nlohmann::ordered_json;

CommandMessage message(const std::string& command, const std::string& args_json, bool bytes = false) {
  return CommandMessage{command, ordered_json::parse(args_json), bytes, Responder([](CommandAnswer) {})};
}

template <class T>
std::string required_error(const std::string& args_json, const std::string& key = "k") {
  const auto m = message("cmd_name", args_json);
  auto got = CommandArgs(m).required<T>(key);
  return got ? "(read)" : got.error();
}

TEST(CommandArgs, RequiredArgumentErrors) {
  const std::string prefix = "invalid args `k` for command `cmd_name`: ";
  const std::string missing = prefix + "command cmd_name missing required key k";
  struct Case {
    std::string got, want;
  };
  const Case cases[] = {
      {required_error<std::string>("{}"), missing},
      {required_error<std::string>("[]"), missing},  // no object: as if the key were absent
      {required_error<std::string>(R"("x")"), missing},
      {required_error<std::string>("null"), missing},
      {required_error<std::string>(R"({"K":"x"})"), missing},  // keys match exactly
      {required_error<std::string>(R"({"k":null})"), prefix + "invalid type: null, expected a string"},
      {required_error<std::string>(R"({"k":5})"), prefix + "invalid type: integer `5`, expected a string"},
      {required_error<bool>(R"({"k":"yes"})"), prefix + "invalid type: string \"yes\", expected a boolean"},
      {required_error<bool>(R"({"k":null})"), prefix + "invalid type: null, expected a boolean"},
      {required_error<std::uint8_t>(R"({"k":1.5})"), prefix + "invalid type: floating point `1.5`, expected u8"},
      {required_error<std::uint8_t>(R"({"k":300})"), prefix + "invalid value: integer `300`, expected u8"},
      {required_error<std::uint8_t>(R"({"k":-1})"), prefix + "invalid value: integer `-1`, expected u8"},
      {required_error<std::uint8_t>(R"({"k":"1"})"), prefix + "invalid type: string \"1\", expected u8"},
      {required_error<std::uint32_t>(R"({"k":4294967296})"), prefix + "invalid value: integer `4294967296`, expected u32"},
      {required_error<double>(R"({"k":"5"})"), prefix + "invalid type: string \"5\", expected f64"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(CommandArgs, RequiredValuesComeExactlyAsSent) {
  const auto m = message("cmd_name", R"({"t":"  a\u00a0","b":false,"d":255,"n":4294967295,"x":-2.5,"store":1})");
  const CommandArgs args(m);
  EXPECT_EQ(*args.required<std::string>("t"), "  a\u00a0");
  EXPECT_EQ(*args.required<bool>("b"), false);
  EXPECT_EQ(*args.required<std::uint8_t>("d"), 255);
  EXPECT_EQ(*args.required<std::uint32_t>("n"), 4294967295u);
  EXPECT_EQ(*args.required<double>("x"), -2.5);
  EXPECT_EQ(*args.required<double>("d"), 255.0);  // any JSON number reads as a number
}

TEST(CommandArgs, OptionalAbsentAndNullAreBothNotGiven) {
  const auto m = message("cmd_name", R"({"nul":null,"t":"","f":false,"bad":"5"})");
  const CommandArgs args(m);
  EXPECT_EQ(*args.optional<std::string>("absent"), std::nullopt);
  EXPECT_EQ(*args.optional<std::string>("nul"), std::nullopt);
  EXPECT_EQ(*args.optional<std::string>("t"), std::optional<std::string>(""));
  EXPECT_EQ(*args.optional<bool>("f"), std::optional<bool>(false));
  const auto bad = args.optional<double>("bad");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "invalid args `bad` for command `cmd_name`: invalid type: string \"5\", expected f64");
  // An argument object that is no object gives no optional argument.
  const auto list = message("cmd_name", "[1]");
  EXPECT_EQ(*CommandArgs(list).optional<bool>("f"), std::nullopt);
}

TEST(CommandArgs, ABytesPayloadHasNoArguments) {
  const auto m = message("cmd_name", "{}", /*bytes=*/true);
  const std::string want =
      "invalid args `k` for command `cmd_name`: command cmd_name expected a value for key k but the IPC call used a "
      "bytes payload";
  EXPECT_EQ(CommandArgs(m).required<std::string>("k").error(), want);
  EXPECT_EQ(CommandArgs(m).optional<std::string>("k").error(), want);
}

TEST(CommandArgs, AReadIntoAFieldLeavesItAsItWasWhenItFails) {
  const auto m = message("cmd_name", R"({"a":"x","b":5})");
  const CommandArgs args(m);
  std::string a, b = "kept";
  EXPECT_TRUE(args.required("a", a).ok());
  EXPECT_EQ(a, "x");
  const Status read = args.required("b", b);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), "invalid args `b` for command `cmd_name`: invalid type: integer `5`, expected a string");
  EXPECT_EQ(b, "kept");
}

TEST(ReadArgs, AnswersTheValuesInTheOrderOfTheirKeys) {
  const auto m = message("cmd_name", R"({"d":true,"a":"x","b":5,"nul":null})");
  const auto args = read_args<std::string, double, std::optional<bool>, std::optional<std::string>, std::optional<double>>(
      m, "a", "b", "d", "absent", "nul");
  ASSERT_TRUE(args) << args.error();
  EXPECT_EQ(*args, std::make_tuple(std::string("x"), 5.0, std::optional<bool>(true), std::optional<std::string>(),
                                   std::optional<double>()));
}

TEST(ReadArgs, AnswersTheFirstKeyThatFailsWithTheReadersText) {
  struct Case {
    std::string args_json;
    Result<std::tuple<std::string, std::optional<bool>, std::string>> got;
    std::string want;
  };
  const auto read = [](const std::string& json, bool bytes = false) {
    return read_args<std::string, std::optional<bool>, std::string>(message("cmd_name", json, bytes), "a", "b", "c");
  };
  const Case cases[] = {
      // The keys' order decides, not the order the page sent them in.
      {R"({"c":1,"b":"no","a":2})", read(R"({"c":1,"b":"no","a":2})"),
       "invalid args `a` for command `cmd_name`: invalid type: integer `2`, expected a string"},
      {R"({"c":1,"b":"no","a":"x"})", read(R"({"c":1,"b":"no","a":"x"})"),
       "invalid args `b` for command `cmd_name`: invalid type: string \"no\", expected a boolean"},
      {R"({"a":"x"})", read(R"({"a":"x"})"),
       "invalid args `c` for command `cmd_name`: command cmd_name missing required key c"},
      {"[]", read("[]"), "invalid args `a` for command `cmd_name`: command cmd_name missing required key a"},
      {"{} as bytes", read("{}", /*bytes=*/true),
       "invalid args `a` for command `cmd_name`: command cmd_name expected a value for key a but the IPC call used a "
       "bytes payload"},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.got) << c.args_json;
    EXPECT_EQ(c.got.error(), c.want) << c.args_json;
  }
}

}  // namespace
}  // namespace tv
