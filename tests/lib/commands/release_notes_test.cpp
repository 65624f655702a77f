// The release notes that install with the program tell the history the program shows: the
// package's changelog (Debian's format) entry by entry, and the AppStream metadata's release the
// newest entry.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "lib/commands/changelog.h"
#include "lib/window_rules/shell_commands.h"
#include "test_support/file_bytes.h"

namespace tv {
namespace {

std::string desktop_file(std::string_view name) {
  return testing::read_bytes(std::string(TALLYVANE_TEST_DATA) + "/../resources/desktop/" + std::string(name));
}

std::string_view between(std::string_view text, std::string_view open, std::string_view close) {
  const auto start = text.find(open);
  if (start == std::string_view::npos) return {};
  const auto from = start + open.size();
  const auto end = text.find(close, from);
  return end == std::string_view::npos ? std::string_view{} : text.substr(from, end - from);
}

// "Wed, 20 May 2026 12:00:00 +0000" -> "2026-05-20"; empty when it does not read so.
std::string iso_date(std::string_view stamp) {
  constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (stamp.size() < 16 || stamp.substr(3, 2) != ", ") return {};
  const std::string_view day = stamp.substr(5, 2), month = stamp.substr(8, 3), year = stamp.substr(12, 4);
  for (std::size_t i = 0; i < kMonths.size(); ++i) {
    if (kMonths[i] != month) continue;
    return std::string(year) + (i < 9 ? "-0" : "-") + std::to_string(i + 1) + "-" + std::string(day);
  }
  return {};
}

// The entries of a Debian changelog, newest first: the version of each heading, its one item's
// text with the wrapped lines joined, and the day of its trailer line.
std::vector<ChangelogEntry> debian_changelog(std::string_view text) {
  std::vector<ChangelogEntry> entries;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.starts_with("tallyvane (")) {
      entries.push_back({std::string(between(line, "(", ")")), "", ""});
    } else if (entries.empty() || line.empty()) {
      continue;
    } else if (line.starts_with("  * ")) {
      entries.back().summary = line.substr(4);
    } else if (line.starts_with("    ")) {
      entries.back().summary += " " + std::string(line.substr(4));
    } else if (line.starts_with(" -- ")) {
      const auto stamp = line.find(">  ");
      entries.back().date = stamp == std::string_view::npos ? "" : iso_date(line.substr(stamp + 3));
    }
  }
  return entries;
}

TEST(ReleaseNotes, PackageChangelogTellsTheProgramsHistory) {
  const std::vector<ChangelogEntry> history = get_changelog();
  const std::vector<ChangelogEntry> package = debian_changelog(desktop_file("changelog"));
  ASSERT_EQ(package.size(), history.size());
  for (std::size_t i = 0; i < history.size(); ++i) {
    SCOPED_TRACE(history[i].version);
    EXPECT_EQ(package[i].version, history[i].version);
    EXPECT_EQ(package[i].date, history[i].date);
    EXPECT_EQ(package[i].summary, history[i].summary);
  }
}

TEST(ReleaseNotes, MetadataReleaseIsThisVersionsEntry) {
  const std::string metainfo = desktop_file("com.tallyvane.desktop.metainfo.xml");
  const std::string_view release = between(metainfo, "<release ", "</release>");
  const std::vector<ChangelogEntry> history = get_changelog();
  const ChangelogEntry& newest = history.front();
  ASSERT_EQ(newest.version, kAppVersion);
  EXPECT_EQ(between(release, "version=\"", "\""), newest.version);
  EXPECT_EQ(between(release, "date=\"", "\""), newest.date);
  EXPECT_EQ(between(release, "<p>", "</p>"), newest.summary);
}

}  // namespace
}  // namespace tv
