// What a stamp tells of a file another program may have changed since: on a file system whose
// times are whole seconds, a change in place within the second of the stamp is told by its bytes.
#include "support/file_stamp.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "test_support/file_bytes.h"
#include "test_support/temp_folder.h"

namespace tv {
namespace {

// The identity as a file system that keeps whole seconds reports it (ext4 made with small inodes,
// ext3, FAT, many network shares).
FileIdentity in_whole_seconds(FileIdentity identity) {
  identity.modified_nanoseconds = 0;
  identity.changed_nanoseconds = 0;
  return identity;
}

TEST(FileStamp, OnTimesInWholeSecondsAChangeInPlaceWithinTheSecondIsToldByItsBytes) {
  const std::string saved = R"({"clients":[{"id":"c1","name":"Acme"}]})";
  struct Case {
    const char* what;
    std::optional<std::string> written_in_place;  // by another program, within the second
    bool holds;
  };
  const Case cases[] = {
      {"nothing written", std::nullopt, true},
      {"the same bytes written back", saved, true},
      {"other bytes of the same length", R"({"Clients":[{"id":"c1","name":"Acme"}]})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const testing::TempFolder dir;
    const std::string path = (dir.path() / "tallyvane_data.json").string();
    testing::write_bytes(path, saved);
    const auto identity = file_identity(path);
    ASSERT_TRUE(identity);
    FileStamp stamp{in_whole_seconds(*identity), digest_of(saved)};
    if (c.written_in_place) {
      ASSERT_EQ(c.written_in_place->size(), saved.size());
      std::fstream(path, std::ios::in | std::ios::out) << *c.written_in_place;
    }
    // Same inode, same size, and the times (the modification time put back) still within the
    // second of the stamp: the file system reports the stamp's own identity.
    EXPECT_EQ(holds_as_stamped(path, stamp.identity, stamp), c.holds);
  }
}

}  // namespace
}  // namespace tv
