// The command index the page is written against (fixtures/commands.json, which the page's
// wrapper test reads too): every name is a command of the dispatcher, and each reads exactly
// the listed keys, in the listed order, each of its kind. Apart from the commands without
// arguments, no operation runs: every call ends at an argument.
#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "command_fixture.h"

namespace tv {
namespace {

using nlohmann::ordered_json;

struct Arg {
  std::string key;
  std::string kind;  // without the optional mark
  bool optional = false;
};

struct Command {
  std::string name;
  std::vector<Arg> args;
};

std::vector<Command> contract() {
  const auto file = ordered_json::parse(
      testing::read_bytes(std::filesystem::path(TALLYVANE_TEST_DATA) / "fixtures" / "commands.json"));
  std::vector<Command> commands;
  for (const auto& c : file.at("commands")) {
    Command command{c.at("name").get<std::string>(), {}};
    for (const auto& a : c.at("args")) {
      std::string kind = a.at("kind").get<std::string>();
      const bool optional = kind.ends_with('?');
      if (optional) kind.pop_back();
      command.args.push_back({a.at("key").get<std::string>(), kind, optional});
    }
    commands.push_back(std::move(command));
  }
  return commands;
}

// A value the kind accepts, and one it refuses.
ordered_json accepted(const std::string& kind) {
  if (kind == "text") return "x";
  if (kind == "bool") return true;
  if (kind == "number") return 1.5;
  if (kind == "u8" || kind == "u32") return 1;
  if (kind == "rows") return ordered_json::array();
  ADD_FAILURE() << "no accepted value for kind " << kind;
  return nullptr;
}

ordered_json refused(const std::string& kind) {
  if (kind == "text" || kind == "client" || kind == "rows") return 7;
  if (kind == "bool" || kind == "number") return "7";
  if (kind == "u8") return 256;
  if (kind == "u32") return -1;
  ADD_FAILURE() << "no refused value for kind " << kind;
  return nullptr;
}

std::string argument_error_start(const Command& c, const std::string& key) {
  return "invalid args `" + key + "` for command `" + c.name + "`: ";
}

class CommandContract : public testing::CommandTest {
 protected:
  CommandAnswer send(const Command& c, const ordered_json& args) { return call(c.name, args.dump()); }
};

TEST_F(CommandContract, ListsEveryCommandOnce) {
  const auto commands = contract();
  EXPECT_EQ(commands.size(), 24u);
  std::set<std::string> names;
  for (const auto& c : commands) EXPECT_TRUE(names.insert(c.name).second) << c.name;
}

TEST_F(CommandContract, EveryNameIsACommand) {
  for (const auto& c : contract()) {
    // A command with arguments is refused at its first one; one without runs, on empty folders.
    ordered_json args = ordered_json::object();
    if (!c.args.empty()) args[c.args[0].key] = refused(c.args[0].kind);
    const auto answer = send(c, args);
    EXPECT_NE(answer.text, command_not_found_text(c.name)) << c.name;
    if (c.args.empty()) {
      EXPECT_TRUE(answer.ok) << c.name << ": " << answer.text;
    }
  }
}

TEST_F(CommandContract, EachCommandReadsItsKeysInOrder) {
  for (const auto& c : contract()) {
    ordered_json before = ordered_json::object();  // the keys read so far, each accepted
    for (std::size_t i = 0; i < c.args.size(); ++i) {
      const Arg& arg = c.args[i];
      const std::string where = c.name + " " + arg.key;

      ordered_json wrong = before;
      wrong[arg.key] = refused(arg.kind);
      // A key read later, also refused, must not be the one named.
      if (i + 1 < c.args.size()) wrong[c.args[i + 1].key] = refused(c.args[i + 1].kind);
      const auto refusal = send(c, wrong);
      EXPECT_FALSE(refusal.ok) << where;
      EXPECT_TRUE(refusal.text.starts_with(argument_error_start(c, arg.key))) << where << ": " << refusal.text;

      if (!arg.optional) {
        EXPECT_EQ(send(c, before), error(argument_error_start(c, arg.key) + "command " + c.name +
                                         " missing required key " + arg.key))
            << where;
      } else if (i + 1 < c.args.size()) {
        // Null is "not given": reading goes on to the next key.
        ordered_json given_null = before;
        given_null[arg.key] = nullptr;
        given_null[c.args[i + 1].key] = refused(c.args[i + 1].kind);
        const auto next = send(c, given_null);
        EXPECT_TRUE(next.text.starts_with(argument_error_start(c, c.args[i + 1].key))) << where << ": " << next.text;
      }
      if (i + 1 < c.args.size()) before[arg.key] = accepted(arg.kind);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(data_path()));
  EXPECT_FALSE(std::filesystem::exists(settings_path()));
}

}  // namespace
}  // namespace tv
