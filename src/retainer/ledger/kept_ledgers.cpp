// The earlier data files kept beside the data file, found by their names in its folder.
#include "retainer/ledger/kept_ledgers.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <set>
#include <tuple>
#include <utility>

#include <fmt/format.h>

#include "support/file_stamp.h"
#include "support/files.h"

namespace tv {
namespace {

constexpr std::string_view kRoomTaken =
    "{}. The {} earlier ledger{} Tallyvane kept beside the data file ({}{}…, {}…) take{} {}: delete those no longer "
    "needed to make room.";

// "20260516-090000" and "-N" after it, as keep_as_it_is and set_aside_unreadable name copies.
constexpr std::size_t kStampLength = 15;

struct KeptName {
  std::string stamp;
  unsigned long long n = 1;
};

// The time and number of a kept copy's name after its infix ("20260516-090000", "…-2"), or
// nothing when it is no such name.
std::optional<KeptName> kept_name(std::string_view rest) {
  if (rest.size() < kStampLength) return std::nullopt;
  KeptName name{std::string(rest.substr(0, kStampLength))};
  rest.remove_prefix(kStampLength);
  if (rest.empty()) return name;
  if (rest.front() != '-' || rest.size() == 1 || rest.size() > 6) return std::nullopt;
  name.n = 0;
  for (char c : rest.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    name.n = name.n * 10 + static_cast<unsigned long long>(c - '0');
  }
  return name;
}

// Calls `each` with the path and the parsed name of every kept copy of `target` made with
// `infix`.
template <class Each>
void for_each_kept(const std::string& target, std::string_view infix, Each each) {
  const std::string prefix = file_name(target) + std::string(infix);
  const std::string folder = parent_path(target);
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix)) continue;
    if (auto parsed = kept_name(std::string_view(name).substr(prefix.size()))) each(it->path().string(), *parsed);
  }
}

bool lack_of_space(std::string_view error) {
  return error.ends_with(os_error_text(ENOSPC)) || error.ends_with(os_error_text(EDQUOT));
}

}  // namespace

std::optional<std::string> kept_copy_of(const std::string& target) {
  struct stat data {};
  if (::stat(target.c_str(), &data) != 0 || !S_ISREG(data.st_mode)) return std::nullopt;
  std::optional<ContentDigest> digest;  // of the data file, made once a copy of its size turns up
  std::optional<std::pair<KeptName, std::string>> latest;
  const auto look = [&](const std::string& path, const KeptName& name) {
    if (latest && std::tie(name.stamp, name.n) <= std::tie(latest->first.stamp, latest->first.n)) return;
    // A link under a kept name would follow the data file to its next content.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != data.st_size) return;
    if (st.st_dev != data.st_dev || st.st_ino != data.st_ino) {
      if (!digest) {
        auto made = digest_of_file(target);
        if (!made) return;
        digest = *made;
      }
      auto other = digest_of_file(path);
      if (!other || *other != *digest) return;
    }
    latest.emplace(name, path);
  };
  for (std::string_view infix : {kBeforeRestoreInfix, kBeforeRepairInfix, kUnreadableInfix}) {
    for_each_kept(target, infix, look);
  }
  if (!latest) return std::nullopt;
  return latest->second;
}

std::string with_room_of_kept_ledgers(const std::string& target, std::string error) {
  if (!lack_of_space(error)) return error;
  struct stat data {};
  const bool has_data = ::stat(target.c_str(), &data) == 0;
  // Second names of one file take its room once, and a second name of the data file none.
  std::set<std::pair<dev_t, ino_t>> counted;
  if (has_data) counted.emplace(data.st_dev, data.st_ino);
  int copies = 0;
  std::uint64_t bytes = 0;
  const auto count = [&](const std::string& path, const KeptName&) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    ++copies;
    if (counted.emplace(st.st_dev, st.st_ino).second) bytes += static_cast<std::uint64_t>(st.st_blocks) * 512;
  };
  for_each_kept(target, kBeforeRestoreInfix, count);
  for_each_kept(target, kUnreadableInfix, count);
  if (copies == 0) return error;
  const bool one = copies == 1;
  const std::string name = file_name(target);
  return fmt::format(kRoomTaken, error, copies, one ? "" : "s", name, kBeforeRestoreInfix, kUnreadableInfix,
                     one ? "s" : "", size_text(bytes));
}

}  // namespace tv
