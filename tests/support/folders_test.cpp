// The user's folders under redirected HOME and XDG variables, and the user-dirs.dirs file.
#include "support/folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/files.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_folder.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

const char* const kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};

// A scratch home folder, with the environment put back afterwards.
class FoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) env_.set(name, std::nullopt);
  }

  std::string at(std::string_view relative) const { return join_path(root_, relative); }
  void set(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }
  void folder(std::string_view relative) { ASSERT_TRUE(create_folders(at(relative)).ok()); }
  void user_dirs(std::string_view config_relative, std::string_view contents) {
    folder(config_relative);
    ASSERT_TRUE(write_file(join_path(at(config_relative), "user-dirs.dirs"), contents).ok());
  }

  testing::ScopedEnv env_;
  testing::TempFolder temp_;
  std::string root_ = temp_.path().string();
};

std::string shown(const std::optional<std::string>& folder) {
  return folder ? *folder : "<none>";
}

TEST_F(FoldersTest, BaseFoldersFollowXdgOnlyWhenAbsolute) {
  struct Case {
    const char* home;         // relative to the scratch folder; nullptr: unset
    const char* xdg_data;     // as given; nullptr: unset
    const char* xdg_config;
    std::string data, config;  // "~" stands for the scratch folder
  };
  const Case cases[] = {
      {"h", nullptr, nullptr, "~/h/.local/share", "~/h/.config"},
      {"h", "/srv/data", "/srv/config", "/srv/data", "/srv/config"},
      {"h", "relative/data", "relative/config", "~/h/.local/share", "~/h/.config"},
      {"h", "", "", "~/h/.local/share", "~/h/.config"},
      {nullptr, nullptr, nullptr, "<none>", "<none>"},
      {"", nullptr, nullptr, "<none>", "<none>"},
      {nullptr, "/srv/data", nullptr, "/srv/data", "<none>"},
      {nullptr, "relative", "/srv/config", "<none>", "/srv/config"},
  };
  auto expand = [&](std::string s) { return s[0] == '~' ? root_ + s.substr(1) : s; };
  for (const auto& c : cases) {
    for (const char* name : kVariables) ::unsetenv(name);
    if (c.home) set("HOME", *c.home ? at(c.home) : "");
    if (c.xdg_data) set("XDG_DATA_HOME", c.xdg_data);
    if (c.xdg_config) set("XDG_CONFIG_HOME", c.xdg_config);
    EXPECT_EQ(shown(local_data_folder()), expand(c.data));
    EXPECT_EQ(shown(config_folder()), expand(c.config));
  }
}

TEST_F(FoldersTest, UserDirsNameTheDownloadsAndDocumentsFolders) {
  struct Case {
    const char* name;
    const char* file;  // user-dirs.dirs in $HOME/.config; nullptr: no file
    bool with_fallback_folders;  // $HOME/Downloads and $HOME/Documents exist
    std::string downloads, documents;  // "~" stands for $HOME
  };
  const Case cases[] = {
      {"as xdg-user-dirs writes it",
       "# This file is written by xdg-user-dirs-update\n"
       "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "XDG_DOWNLOAD_DIR=\"$HOME/Dl\"\n"
       "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n",
       false, "~/Dl", "~/Papers"},
      {"absolute paths, not required to exist",
       "XDG_DOWNLOAD_DIR=\"/srv/in\"\nXDG_DOCUMENTS_DIR=\"/srv/docs/\"\n", false, "/srv/in",
       "/srv/docs"},
      {"blanks around key and value, Windows line ends",
       "  XDG_DOWNLOAD_DIR = \"$HOME/Dl\"\r\n\tXDG_DOCUMENTS_DIR=\"$HOME/P\"  \r\n", false,
       "~/Dl", "~/P"},
      {"backslash escapes", "XDG_DOWNLOAD_DIR=\"$HOME/My \\\"Files\\\" \\$x\"\n", false,
       "~/My \"Files\" $x", "<none>"},
      {"an escaped dollar is no variable", "XDG_DOWNLOAD_DIR=\"\\$HOME/Dl\"\n", false,
       "<none>", "<none>"},
      {"the last line wins", "XDG_DOWNLOAD_DIR=\"$HOME/a\"\nXDG_DOWNLOAD_DIR=\"$HOME/b\"\n",
       false, "~/b", "<none>"},
      {"pointing at home turns a folder off",
       "XDG_DOWNLOAD_DIR=\"$HOME/\"\nXDG_DOCUMENTS_DIR=\"$HOME\"\n", false, "<none>", "<none>"},
      {"a folder turned off falls back to the usual one",
       "XDG_DOWNLOAD_DIR=\"$HOME/Dl\"\nXDG_DOWNLOAD_DIR=\"$HOME/\"\n", true, "~/Downloads",
       "~/Documents"},
      {"forms the file does not use are ignored",
       "XDG_DOWNLOAD_DIR=$HOME/Dl\nXDG_DOCUMENTS_DIR=\"Papers\"\n"
       "XDG_DOWNLOAD_DIR=\"$HOMEX/Dl\"\nXDG_DOCUMENTS_DIR=\"${HOME}/P\"\n"
       "#XDG_DOWNLOAD_DIR=\"/srv/commented\"\nXDG_DOWNLOAD_DIR_X=\"/srv/other\"\n",
       true, "~/Downloads", "~/Documents"},
      {"no file, the usual folders exist", nullptr, true, "~/Downloads", "~/Documents"},
      {"no file, no usual folders", nullptr, false, "<none>", "<none>"},
      {"an empty file", "", false, "<none>", "<none>"},
  };
  int n = 0;
  for (const auto& c : cases) {
    std::string home = "home" + std::to_string(n++);
    folder(home);
    set("HOME", at(home));
    ::unsetenv("XDG_CONFIG_HOME");
    if (c.file) user_dirs(home + "/.config", c.file);
    if (c.with_fallback_folders) {
      folder(home + "/Downloads");
      folder(home + "/Documents");
    }
    auto expand = [&](std::string s) { return s[0] == '~' ? at(home) + s.substr(1) : s; };
    EXPECT_EQ(shown(downloads_folder()), expand(c.downloads)) << c.name;
    EXPECT_EQ(shown(documents_folder()), expand(c.documents)) << c.name;
  }
}

TEST_F(FoldersTest, UserDirsAreReadFromTheXdgConfigFolder) {
  folder("home");
  set("HOME", at("home"));
  user_dirs("home/.config", "XDG_DOWNLOAD_DIR=\"$HOME/from-home-config\"\n");
  user_dirs("xdg", "XDG_DOWNLOAD_DIR=\"$HOME/from-xdg\"\n");
  set("XDG_CONFIG_HOME", at("xdg"));
  EXPECT_EQ(shown(downloads_folder()), at("home/from-xdg"));
  // A relative XDG_CONFIG_HOME is ignored in favour of $HOME/.config.
  set("XDG_CONFIG_HOME", "xdg");
  EXPECT_EQ(shown(downloads_folder()), at("home/from-home-config"));
}

TEST_F(FoldersTest, WithoutHomeOnlyAbsoluteEntriesCount) {
  user_dirs("xdg", "XDG_DOWNLOAD_DIR=\"/srv/in\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
  set("XDG_CONFIG_HOME", at("xdg"));
  EXPECT_EQ(shown(downloads_folder()), "/srv/in");
  EXPECT_EQ(shown(documents_folder()), "<none>");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(shown(downloads_folder()), "<none>");
}

TEST_F(FoldersTest, TheEnvironmentIsReadOnEveryCall) {
  folder("one/Downloads");
  folder("two/Downloads");
  set("HOME", at("one"));
  EXPECT_EQ(shown(downloads_folder()), at("one/Downloads"));
  EXPECT_EQ(shown(local_data_folder()), at("one/.local/share"));
  set("HOME", at("two"));
  EXPECT_EQ(shown(downloads_folder()), at("two/Downloads"));
  EXPECT_EQ(shown(local_data_folder()), at("two/.local/share"));
}

}  // namespace
}  // namespace tv
