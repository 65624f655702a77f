// The bridge's requests and reply envelopes.
#include "lib/shell/bridge_envelope.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(BridgeEnvelope, RepliesCarryTheValueOrTheErrorTextUnchanged) {
  struct Case {
    CommandAnswer answer;
    const char* envelope;
  };
  const Case cases[] = {
      {{true, "null"}, R"({"ok":true,"value":null})"},
      {{true, R"({"b":1,"a":[2,3]})"}, R"({"ok":true,"value":{"b":1,"a":[2,3]}})"},
      {{true, R"("0.1.0")"}, R"({"ok":true,"value":"0.1.0"})"},
      {{true, ""}, R"({"ok":true,"value":null})"},
      {{false, "Command Get_config not found"}, R"({"ok":false,"error":"Command Get_config not found"})"},
      {{false, "say \"hi\"\n\ttab \\ done"}, R"({"ok":false,"error":"say \"hi\"\n\ttab \\ done"})"},
      {{false, "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xE2\x80\x94"}, "{\"ok\":false,\"error\":\"Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xE2\x80\x94\"}"},
      {{false, "bad \xFF byte"}, "{\"ok\":false,\"error\":\"bad \xEF\xBF\xBD byte\"}"},
      {{false, ""}, R"({"ok":false,"error":""})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.envelope);
    EXPECT_EQ(reply_envelope(c.answer), c.envelope);
  }
}

TEST(BridgeEnvelope, RequestsNameACommandAndCarryTheirArgumentsAsSent) {
  auto plain = parse_bridge_request(R"({"cmd":"save_week_rows","args":{"weekStart":" 2026-01-05","rows":[]}})");
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain->cmd, "save_week_rows");
  EXPECT_EQ(plain->args.dump(), R"({"weekStart":" 2026-01-05","rows":[]})");

  for (const char* text : {R"({"cmd":"get_config"})", R"({"cmd":"get_config","args":null})"}) {
    SCOPED_TRACE(text);
    auto request = parse_bridge_request(text);
    ASSERT_TRUE(request.ok());
    EXPECT_EQ(request->args.dump(), "{}");
  }

  // Something other than an object reaches the dispatcher, which words the argument error.
  auto listed = parse_bridge_request(R"({"cmd":"get_week_rows","args":[1]})");
  ASSERT_TRUE(listed.ok());
  EXPECT_EQ(listed->args.dump(), "[1]");
}

TEST(BridgeEnvelope, MalformedRequestsAreRefused) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"", "The bridge request is not a JSON object"},
      {"{", "The bridge request is not a JSON object"},
      {"[\"get_config\"]", "The bridge request is not a JSON object"},
      {"\"get_config\"", "The bridge request is not a JSON object"},
      {R"({"args":{}})", "The bridge request names no command"},
      {R"({"cmd":7})", "The bridge request names no command"},
      {R"({"cmd":null})", "The bridge request names no command"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto request = parse_bridge_request(c.text);
    ASSERT_FALSE(request.ok());
    EXPECT_EQ(request.error(), c.error);
  }
}

TEST(BridgeEnvelope, DeepRequestsAreRefusedBeforeTheyAreParsed) {
  const auto request_nested = [](std::size_t depth) {
    return R"({"cmd":"get_config","args":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
  };
  // 200 KB of brackets in one message: refused, not parsed into a value that exhausts the stack.
  auto deep = parse_bridge_request(request_nested(100'000));
  ASSERT_FALSE(deep.ok());
  EXPECT_EQ(deep.error(), "The bridge request is nested too deeply: recursion limit exceeded at line 1 column 154");

  // As deep as the command's arguments may go, and the bridge goes on reading.
  auto deepest = parse_bridge_request(request_nested(126));
  ASSERT_TRUE(deepest.ok()) << deepest.error();
  EXPECT_EQ(deepest->args.dump(), std::string(126, '[') + std::string(126, ']'));
  EXPECT_FALSE(parse_bridge_request(request_nested(127)).ok());
}

}  // namespace
}  // namespace tv
