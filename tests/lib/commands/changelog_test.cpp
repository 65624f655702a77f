// The version history as the page receives it.
#include "lib/commands/changelog.h"

#include <gtest/gtest.h>

#include "lib/protocol/command_result.h"
#include "lib/window_rules/shell_commands.h"
#include "test_support/file_bytes.h"

namespace tv {
namespace {

TEST(Changelog, AnswersTheCheckedInHistoryOnEveryCall) {
  const std::string golden = testing::read_bytes(std::string(TALLYVANE_TEST_DATA) + "/golden/commands/changelog.json");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(encode_command_result(get_changelog()), golden);
  EXPECT_EQ(encode_command_result(get_changelog()), golden);
}

TEST(Changelog, NewestEntryIsThisBuildsVersion) {
  EXPECT_EQ(get_changelog().front().version, kAppVersion);
}

}  // namespace
}  // namespace tv
