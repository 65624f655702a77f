// The earlier ledgers kept beside the data file: what a save that fails for lack of space says
// they take.
#include "retainer/ledger/kept_ledgers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/files.h"
#include "test_support/file_bytes.h"
#include "test_support/temp_folder.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

std::uint64_t room_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return static_cast<std::uint64_t>(st.st_blocks) * 512;
}

TEST(KeptLedgers, AFullDiskSaysWhatTheKeptCopiesTake) {
  testing::TempFolder dir;
  const fs::path data = dir.path() / "tallyvane_data.json";
  testing::write_bytes(data, std::string(5000, 'd'));
  // A second name of the data file takes no room of its own; two names of one copy take its room once.
  ASSERT_EQ(::link(data.c_str(), (dir.path() / "tallyvane_data.json.before-restore-20250301-093005").c_str()), 0);
  const fs::path copy = dir.path() / "tallyvane_data.json.before-restore-20250301-093006";
  testing::write_bytes(copy, std::string(100'000, 'a'));
  ASSERT_EQ(::link(copy.c_str(), (dir.path() / "tallyvane_data.json.before-restore-20250301-093006-2").c_str()), 0);
  const fs::path unreadable = dir.path() / "tallyvane_data.json.unreadable-20240311-101500";
  testing::write_bytes(unreadable, std::string(50'000, 'u'));
  // Not kept by Tallyvane.
  testing::write_bytes(dir.path() / "tallyvane_data.json.before-restore-notes.txt", std::string(70'000, 'x'));
  testing::write_bytes(dir.path() / "other.json.before-restore-20250301-093005", std::string(70'000, 'x'));

  const std::string full = "Cannot save " + data.string() + ": " + os_error_text(ENOSPC);
  EXPECT_EQ(with_room_of_kept_ledgers(data.string(), full),
            full + ". The 4 earlier ledgers Tallyvane kept beside the data file (tallyvane_data.json.before-restore-…, "
                   ".unreadable-…) take " +
                size_text(room_of(copy) + room_of(unreadable)) + ": delete those no longer needed to make room.");
  const std::string quota = "Cannot save " + data.string() + ": " + os_error_text(EDQUOT);
  EXPECT_TRUE(with_room_of_kept_ledgers(data.string(), quota).starts_with(quota + ". The 4 earlier ledgers"));

  // Other failures, and a full disk with nothing kept, say what they said.
  const std::string too_large = "Cannot save " + data.string() + ": " + os_error_text(EFBIG);
  EXPECT_EQ(with_room_of_kept_ledgers(data.string(), too_large), too_large);
  const std::string elsewhere = (dir.path() / "elsewhere" / "tallyvane_data.json").string();
  EXPECT_EQ(with_room_of_kept_ledgers(elsewhere, full), full);
}

// The copy that holds the data file's bytes, of whichever kind and time; a link under a kept name
// holds nothing of its own, and copies of other bytes are no such copy.
TEST(KeptLedgers, TheCopyThatHoldsTheDataFilesBytesIsFound) {
  testing::TempFolder dir;
  const fs::path data = dir.path() / "tallyvane_data.json";
  const std::string target = data.string();
  const auto at = [&](const char* name) { return dir.path() / name; };
  EXPECT_FALSE(kept_copy_of(target)) << "no data file";
  testing::write_bytes(data, "ledger one");
  testing::write_bytes(at("tallyvane_data.json.before-restore-20250301-093005"), "ledger two");
  testing::write_bytes(at("tallyvane_data.json.before-restore-20250301-093006"), "ledger ten");  // same size
  fs::create_symlink(data, at("tallyvane_data.json.before-restore-20250301-093007"));
  EXPECT_FALSE(kept_copy_of(target));

  testing::write_bytes(at("tallyvane_data.json.unreadable-20240311-101500"), "ledger one");
  EXPECT_EQ(kept_copy_of(target), at("tallyvane_data.json.unreadable-20240311-101500").string());
  testing::write_bytes(at("tallyvane_data.json.before-repair-20250301-093005"), "ledger one");
  EXPECT_EQ(kept_copy_of(target), at("tallyvane_data.json.before-repair-20250301-093005").string());
  ASSERT_EQ(::link(data.c_str(), at("tallyvane_data.json.before-restore-20250301-093005-2").c_str()), 0);
  EXPECT_EQ(kept_copy_of(target), at("tallyvane_data.json.before-restore-20250301-093005-2").string());
}

}  // namespace
}  // namespace tv
