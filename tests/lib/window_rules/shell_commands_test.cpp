// The shell's own commands, with a fake desktop that records what it was asked to do.
#include "lib/window_rules/shell_commands.h"

#include <gtest/gtest.h>

#include <optional>

namespace tv {
namespace {

class FakeDesktop final : public Desktop {
 public:
  void choose_path(const OpenDialogRequest& request, std::function<void(std::optional<std::string>)> done) override {
    dialogs.push_back(request);
    done(chosen);
  }
  void open_uri(const std::string& uri, std::function<void(Status)> done) override {
    opened_uris.push_back(uri);
    done(failure.empty() ? Status{} : Status{fail(failure)});
  }
  void reveal_in_folder(const std::string& path, std::function<void(Status)> done) override {
    revealed.push_back(path);
    done(failure.empty() ? Status{} : Status{fail(failure)});
  }
  void open_file(const std::string& path, std::function<void(Status)> done) override {
    opened_files.push_back(path);
    done(failure.empty() ? Status{} : Status{fail(failure)});
  }

  std::optional<std::string> chosen;
  std::string failure;
  std::vector<OpenDialogRequest> dialogs;
  std::vector<std::string> opened_uris;
  std::vector<std::string> revealed;
  std::vector<std::string> opened_files;
};

class ShellCommands : public ::testing::Test {
 protected:
  CommandAnswer call(const std::string& name, const char* args_json = "{}") {
    std::optional<CommandAnswer> answer;
    Responder responder([&answer](CommandAnswer a) { answer = std::move(a); });
    handle_shell_command(services, CommandMessage{name, nlohmann::ordered_json::parse(args_json), false, responder});
    EXPECT_TRUE(answer.has_value()) << name << " did not answer";
    return answer.value_or(CommandAnswer{});
  }

  FakeDesktop desktop;
  std::string exported = "/home/u/Downloads/tallyvane-invoice-inv-001.pdf";
  ShellServices services{desktop, [this](const std::string& path) { return path == exported; }};
};

TEST_F(ShellCommands, VersionIsTheApplicationVersion) {
  CommandAnswer answer = call("plugin:app|version");
  EXPECT_TRUE(answer.ok);
  EXPECT_EQ(answer.text, "\"0.1.0\"");
}

TEST_F(ShellCommands, KeysNotGrantedAreRefusedBeforeAnythingRuns) {
  for (const char* key : {"plugin:dialog|save", "plugin:dialog|message", "plugin:fs|read_file", "plugin:window|close"}) {
    SCOPED_TRACE(key);
    CommandAnswer answer = call(key, R"({"path":"/etc/passwd","url":"https://x"})");
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.text, std::string(key) + " not allowed");
  }
  EXPECT_TRUE(desktop.dialogs.empty());
  EXPECT_TRUE(desktop.opened_uris.empty());
  EXPECT_TRUE(desktop.opened_files.empty());
}

TEST_F(ShellCommands, OpenUrlOpensOnlyAddressesInItsScope) {
  struct Case {
    const char* url;
    bool opened;
  };
  const Case cases[] = {
      {"mailto:a@b", true},
      {"tel:1", true},
      {"http://x", true},
      {"https://x", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"HTTP://x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    desktop.opened_uris.clear();
    CommandAnswer answer = call("plugin:opener|open_url", (R"({"url":")" + std::string(c.url) + "\"}").c_str());
    if (c.opened) {
      EXPECT_TRUE(answer.ok);
      EXPECT_EQ(answer.text, "null");
      EXPECT_EQ(desktop.opened_uris, std::vector<std::string>{c.url});
    } else {
      EXPECT_FALSE(answer.ok);
      EXPECT_EQ(answer.text, std::string("Not allowed to open url ") + c.url);
      EXPECT_TRUE(desktop.opened_uris.empty());
    }
  }
}

TEST_F(ShellCommands, DesktopFailuresReachThePageAsTheirText) {
  desktop.failure = "No application is registered as handling this file";
  CommandAnswer answer = call("plugin:opener|open_url", R"({"url":"mailto:a@b"})");
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.text, "No application is registered as handling this file");
}

TEST_F(ShellCommands, OpenPathOpensOnlyFilesInItsScope) {
  CommandAnswer allowed = call("plugin:opener|open_path", (R"({"path":")" + exported + "\"}").c_str());
  EXPECT_TRUE(allowed.ok);
  CommandAnswer refused = call("plugin:opener|open_path", R"({"path":"/home/u/.bashrc"})");
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.text, "Not allowed to open path /home/u/.bashrc");
  EXPECT_EQ(desktop.opened_files, std::vector<std::string>{exported});
}

TEST_F(ShellCommands, RevealShowsTheOneExportedFile) {
  CommandAnswer answer = call("plugin:opener|reveal_item_in_dir", (R"({"paths":[")" + exported + "\"]}").c_str());
  EXPECT_TRUE(answer.ok);
  EXPECT_EQ(desktop.revealed, std::vector<std::string>{exported});
}

TEST_F(ShellCommands, MissingOrMistypedArgumentsAreArgumentErrors) {
  struct Case {
    const char* key;
    const char* args;
    const char* error;
  };
  const Case cases[] = {
      {"plugin:opener|open_url", "{}",
       "invalid args `url` for command `plugin:opener|open_url`: command plugin:opener|open_url missing required key url"},
      {"plugin:opener|open_url", R"({"url":null})",
       "invalid args `url` for command `plugin:opener|open_url`: invalid type: null, expected a string"},
      {"plugin:opener|open_path", R"({"path":3})",
       "invalid args `path` for command `plugin:opener|open_path`: invalid type: integer `3`, expected a string"},
      {"plugin:opener|reveal_item_in_dir", R"({"paths":"/x"})",
       "invalid args `paths` for command `plugin:opener|reveal_item_in_dir`: invalid type: string \"/x\", expected a sequence"},
      {"plugin:opener|reveal_item_in_dir", R"({"paths":["/a","/b"]})", "Only one item can be shown at a time"},
      {"plugin:dialog|open", R"({"options":{"directory":"yes"}})",
       "invalid args `options` for command `plugin:dialog|open`: invalid type: string \"yes\", expected a boolean"},
      {"plugin:dialog|open", R"({"options":{"multiple":true}})", "Choosing several files at once is not supported"},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    CommandAnswer answer = call(c.key, c.args);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.text, c.error);
  }
  EXPECT_TRUE(desktop.dialogs.empty());
  EXPECT_TRUE(desktop.revealed.empty());
  EXPECT_TRUE(desktop.opened_uris.empty());
}

TEST_F(ShellCommands, DialogPassesFoldersAndFiltersAndAnswersThePathOrNull) {
  desktop.chosen = "/home/u/Pictures/logo \"final\".png";
  CommandAnswer file = call("plugin:dialog|open",
                            R"({"options":{"multiple":false,"directory":false,
                                "filters":[{"name":"Images","extensions":["png","jpg","svg"]}]}})");
  EXPECT_TRUE(file.ok);
  EXPECT_EQ(file.text, R"("/home/u/Pictures/logo \"final\".png")");
  ASSERT_EQ(desktop.dialogs.size(), 1u);
  EXPECT_FALSE(desktop.dialogs[0].directory);
  ASSERT_EQ(desktop.dialogs[0].filters.size(), 1u);
  EXPECT_EQ(desktop.dialogs[0].filters[0].name, "Images");
  EXPECT_EQ(desktop.dialogs[0].filters[0].extensions, (std::vector<std::string>{"png", "jpg", "svg"}));

  desktop.chosen.reset();
  CommandAnswer cancelled = call("plugin:dialog|open", R"({"options":{"multiple":false,"directory":true}})");
  EXPECT_TRUE(cancelled.ok);
  EXPECT_EQ(cancelled.text, "null");
  ASSERT_EQ(desktop.dialogs.size(), 2u);
  EXPECT_TRUE(desktop.dialogs[1].directory);
}

TEST(ExtensionPattern, MatchesTheExtensionInAnyCase) {
  struct Case {
    const char* extension;
    const char* pattern;
  };
  const Case cases[] = {
      {"png", "*.[pP][nN][gG]"},
      {"JPEG", "*.[jJ][pP][eE][gG]"},
      {"json", "*.[jJ][sS][oO][nN]"},
      {"tar.gz", "*.[tT][aA][rR].[gG][zZ]"},
      {"mp4", "*.[mM][pP]4"},
      {"a*", "*.[aA][*]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    EXPECT_EQ(extension_pattern(c.extension), c.pattern);
  }
}

}  // namespace
}  // namespace tv
