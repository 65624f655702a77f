// The transports' requests and reply envelopes: the window's bridge and the test host read and
// answer alike, each with its own refusal texts.
#include "lib/protocol/command_envelope.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

CommandRequest parse_bridge_request(std::string_view text) { return parse_command_request(text, kBridgeRefusals); }

TEST(CommandEnvelope, RepliesCarryTheValueOrTheErrorTextUnchanged) {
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
      // What the user must learn of besides the answer comes after it.
      {{true, "null", "The data file /d/x.json was changed"}, R"({"ok":true,"value":null,"notice":"The data file /d/x.json was changed"})"},
      {{false, "Cannot save", "kept as /d/x"}, R"({"ok":false,"error":"Cannot save","notice":"kept as /d/x"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.envelope);
    EXPECT_EQ(reply_envelope(c.answer), c.envelope);
  }
  // The test host's replies carry the request's id first, as sent.
  const nlohmann::ordered_json id = "two";
  EXPECT_EQ(reply_envelope({true, "[]"}, &id), R"({"id":"two","ok":true,"value":[]})");
  const nlohmann::ordered_json none;
  EXPECT_EQ(reply_envelope({false, "bad \xFF byte"}, &none), "{\"id\":null,\"ok\":false,\"error\":\"bad \xEF\xBF\xBD byte\"}");
}

TEST(CommandEnvelope, RequestsNameACommandAndCarryTheirArgumentsAsSent) {
  auto plain = parse_bridge_request(R"({"cmd":"save_week_rows","args":{"weekStart":" 2026-01-05","rows":[]}})");
  ASSERT_FALSE(plain.refused);
  EXPECT_EQ(plain.cmd, "save_week_rows");
  EXPECT_EQ(plain.args.dump(), R"({"weekStart":" 2026-01-05","rows":[]})");

  for (const char* text : {R"({"cmd":"get_config"})", R"({"cmd":"get_config","args":null})"}) {
    SCOPED_TRACE(text);
    auto request = parse_bridge_request(text);
    ASSERT_FALSE(request.refused);
    EXPECT_EQ(request.args.dump(), "{}");
  }

  // Something other than an object reaches the dispatcher, which words the argument error.
  auto listed = parse_bridge_request(R"({"cmd":"get_week_rows","args":[1]})");
  ASSERT_FALSE(listed.refused);
  EXPECT_EQ(listed.args.dump(), "[1]");
}

TEST(CommandEnvelope, MalformedRequestsAreRefused) {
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
    ASSERT_TRUE(request.refused);
    EXPECT_EQ(*request.refused, c.error);
  }
}

TEST(CommandEnvelope, DeepRequestsAreRefusedBeforeTheyAreParsed) {
  const auto request_nested = [](std::size_t depth) {
    return R"({"cmd":"get_config","args":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
  };
  // 200 KB of brackets in one message: refused, not parsed into a value that exhausts the stack.
  auto deep = parse_bridge_request(request_nested(100'000));
  ASSERT_TRUE(deep.refused);
  EXPECT_EQ(*deep.refused, "The bridge request is nested too deeply: recursion limit exceeded at line 1 column 154");

  // As deep as the command's arguments may go, and the bridge goes on reading.
  auto deepest = parse_bridge_request(request_nested(126));
  ASSERT_FALSE(deepest.refused) << *deepest.refused;
  EXPECT_EQ(deepest.args.dump(), std::string(126, '[') + std::string(126, ']'));
  EXPECT_TRUE(parse_bridge_request(request_nested(127)).refused);
}

TEST(CommandEnvelope, TheTestHostKeepsTheIdOfWhatItRefusesWhenItCanBeRead) {
  struct Case {
    const char* text;
    const char* id;  // as dumped
    const char* error;
  };
  const char* no_command = "request must be a JSON object with a text \"cmd\"";
  const Case cases[] = {
      {"{", "null", no_command},
      {"[1]", "null", no_command},
      {R"({"id":4})", "4", no_command},
      {R"({"id":{"n":1},"cmd":7})", R"({"n":1})", no_command},
      {R"({"id":5,"cmd":"x","args":[[[)", "null", no_command},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto request = parse_command_request(c.text, kIpcHostRefusals);
    ASSERT_TRUE(request.refused);
    EXPECT_EQ(*request.refused, c.error);
    EXPECT_EQ(request.id.dump(), c.id);
  }

  auto deep = parse_command_request(R"({"id":9,"cmd":"get_clients","args":)" + std::string(100'000, '[') + "}",
                                    kIpcHostRefusals);
  ASSERT_TRUE(deep.refused);
  EXPECT_EQ(*deep.refused, "request is nested too deeply: recursion limit exceeded at line 1 column 162");
  EXPECT_TRUE(deep.id.is_null());

  auto plain = parse_command_request(R"({"id":"a","cmd":"get_clients","args":null})", kIpcHostRefusals);
  ASSERT_FALSE(plain.refused);
  EXPECT_EQ(plain.id, "a");
  EXPECT_EQ(plain.cmd, "get_clients");
  EXPECT_EQ(plain.args.dump(), "{}");
}

}  // namespace
}  // namespace tv
