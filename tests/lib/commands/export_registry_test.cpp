// Which files "open_export_file" hands to the desktop: only regular files of the exported kinds,
// under their absolute path.
#include "lib/commands/export_registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support/temp_folder.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::write_bytes;

TEST(PathToOpen, OpensOnlyExportedFiles) {
  TempFolder dir;
  for (const char* name : {"a.pdf", "b.HTML", "c.csv", "d.json", "run.sh", "app.desktop", "noext"}) write_bytes(dir / name, "x");
  fs::create_directories(dir / "folder.pdf");
  struct Case {
    std::string path;
    std::string want_error;  // empty: opened
  };
  const Case cases[] = {
      {(dir / "a.pdf").string(), ""},
      {(dir / "b.HTML").string(), ""},
      {(dir / "c.csv").string(), ""},
      {(dir / "d.json").string(), ""},
      {(dir / "missing.pdf").string(), "File does not exist: " + (dir / "missing.pdf").string()},
      {"", "File does not exist: "},
      {(dir / "run.sh").string(), std::string(kNotAnExportedFileText) + (dir / "run.sh").string()},
      {(dir / "app.desktop").string(), std::string(kNotAnExportedFileText) + (dir / "app.desktop").string()},
      {(dir / "noext").string(), std::string(kNotAnExportedFileText) + (dir / "noext").string()},
      {(dir / "folder.pdf").string(), std::string(kNotAnExportedFileText) + (dir / "folder.pdf").string()},
      // The system would open "a.pdf", cut at the NUL.
      {(dir / "a.pdf").string() + std::string("\0.sh", 4),
       "The path " + (dir / "a.pdf").string() + "\\0.sh holds a NUL character, which no file name can hold"},
  };
  for (const Case& c : cases) {
    const auto opened = path_to_open(c.path);
    if (c.want_error.empty()) {
      ASSERT_TRUE(opened.ok()) << c.path << ": " << opened.error();
      EXPECT_EQ(*opened, c.path);
    } else {
      ASSERT_FALSE(opened.ok()) << c.path;
      EXPECT_EQ(opened.error(), c.want_error);
    }
  }
}

}  // namespace
}  // namespace tv
