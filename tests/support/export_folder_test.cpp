// Choosing and creating the export folder.
#include "support/export_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "test_support/settings_test_env.h"
#include "support/files.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

class ExportFolderTest : public testing::SettingsTest {};

TEST_F(ExportFolderTest, ChoosesTheFirstFolderThatApplies) {
  struct Case {
    const char* name;
    std::optional<std::string> override_folder;
    std::string configured;
    bool downloads, documents;
    std::string want;  // relative to the test's root unless "."
  };
  const std::string root = root_.string();
  const Case cases[] = {
      {"override wins, trimmed", "  " + root + "/picked  ", root + "/configured", true, true, root + "/picked"},
      {"blank override is none", "  \t ", " " + root + "/configured ", true, true, root + "/configured"},
      {"empty override is none", "", root + "/configured", true, true, root + "/configured"},
      {"relative folder used as given", std::nullopt, " out/exports ", true, true, "out/exports"},
      {"configured missing, created with parents", std::nullopt, root + "/a/b/c", false, false, root + "/a/b/c"},
      {"Downloads", std::nullopt, "  ", true, true, root + "/home/Downloads"},
      {"Documents without Downloads", std::nullopt, "", false, true, root + "/home/Documents"},
      {"working folder when there is neither", std::nullopt, "", false, false, "."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(home_);
    fs::create_directories(home_);
    if (c.downloads) fs::create_directories(home_ / "Downloads");
    if (c.documents) fs::create_directories(home_ / "Documents");
    const auto folder = export_dir(c.configured, c.override_folder);
    ASSERT_TRUE(folder.ok()) << folder.error();
    EXPECT_EQ(*folder, c.want);
    EXPECT_TRUE(fs::is_directory(root_ / *folder));
  }
}

TEST_F(ExportFolderTest, FolderThatCannotBeCreated) {
  testing::write_bytes(root_ / "taken", "a file");
  const std::string file = (root_ / "taken").string();
  const std::string under_file = file + "/sub";

  const auto on_file = export_dir(file, std::nullopt);
  ASSERT_FALSE(on_file.ok());
  EXPECT_TRUE(on_file.error().starts_with("Cannot create export folder " + file + ": ")) << on_file.error();
  EXPECT_NE(on_file.error().find("(os error "), std::string::npos) << on_file.error();

  const auto below_file = export_dir("", under_file);
  ASSERT_FALSE(below_file.ok());
  EXPECT_EQ(below_file.error(), "Cannot create export folder " + under_file + ": " + os_error_text(ENOTDIR));
  EXPECT_EQ(testing::read_bytes(root_ / "taken"), "a file");
}

// The system would end the folder's name at the NUL: "exports\0evil" would create "exports".
TEST_F(ExportFolderTest, AFolderHoldingANulCharacterIsRefused) {
  const std::string exports = (root_ / "exports").string();
  const std::string with_nul = exports + std::string("\0evil", 5);
  for (const auto& [configured, override_folder] :
       {std::pair<std::string, std::optional<std::string>>{"", with_nul}, {with_nul, std::nullopt}}) {
    const auto refused = export_dir(configured, override_folder);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "The path " + exports + "\\0evil holds a NUL character, which no file name can hold");
    EXPECT_FALSE(fs::exists(exports));
  }
}

}  // namespace
}  // namespace tv
