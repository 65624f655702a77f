// The version history as the page receives it.
#include "lib/changelog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "lib/command_result.h"

namespace tv {
namespace {

TEST(Changelog, AnswersTheCheckedInHistoryOnEveryCall) {
  std::ifstream in(std::string(TALLYVANE_TEST_DATA) + "/golden/commands/changelog.json", std::ios::binary);
  std::ostringstream golden;
  golden << in.rdbuf();
  ASSERT_FALSE(golden.str().empty());
  EXPECT_EQ(encode_command_result(get_changelog()), golden.str());
  EXPECT_EQ(encode_command_result(get_changelog()), golden.str());
}

TEST(Changelog, NewestEntryIsThisBuildsVersion) {
  EXPECT_EQ(get_changelog().front().version, kAppVersion);
}

}  // namespace
}  // namespace tv
