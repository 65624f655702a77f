// Setting a file aside and keeping it as it is under a free name beside it ("<path><infix><UTC
// time>", then "-2", "-3", ...), never replacing anything: a rename, a hard link or a copy.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <fmt/format.h>

#include "support/dates.h"
#include "support/files.h"
#include "support/files_private.h"

namespace tv {

namespace {

constexpr std::string_view kCannotKeep = "Cannot keep a copy of {}: {}";

// Gives the file at `path` the first free name of "<path><infix><UTC time>", then with "-2",
// "-3", ... after it, by `take` (which answers false, and no error, when a name is taken), and
// makes the new name durable before a save puts a new file in the old one's place.
Result<std::string> keep_under_free_name(const std::string& path, std::string_view infix, TimePoint at,
                                         const std::function<Result<bool>(const std::string&)>& take) {
  const std::string stem = path + std::string(infix) + format_timestamp_compact(at);
  for (int n = 1; n <= files_detail::kMaxNumberedNames; ++n) {
    const std::string candidate = n == 1 ? stem : stem + "-" + std::to_string(n);
    auto taken = take(candidate);
    if (!taken) return taken.take_error();
    if (*taken) {
      files_detail::sync_folder_of(path);
      return candidate;
    }
  }
  return files_detail::os_error(EEXIST);
}

// A copy of the file at `from` under `to`, complete and synced before it takes the name, which
// it never takes from another file: false (and no error) when `to` is taken.
Result<bool> copy_no_replace(const std::string& from, const std::string& to) {
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) return false;
  auto bytes = read_file(from);
  if (!bytes) return bytes.take_error();
  files_detail::TempFile temp(to);
  if (auto written = temp.write([&](const ByteSink& sink) { return sink(*bytes); }); !written) {
    return written.take_error();
  }
  return temp.place_at(to);
}

}  // namespace

Result<std::string> set_aside_unreadable(const std::string& path, TimePoint at) {
  return keep_under_free_name(path, kUnreadableInfix, at,
                              [&](const std::string& candidate) { return rename_without_replacing(path, candidate); });
}

Result<std::string> keep_as_it_is(const std::string& path, std::string_view infix, TimePoint at) {
  // A second name costs nothing and is made at once, however large the file; a file system
  // that gives a file no second name gets a copy.
  bool linkable = true;
  auto kept = keep_under_free_name(path, infix, at, [&](const std::string& candidate) -> Result<bool> {
    if (linkable) {
      if (::link(path.c_str(), candidate.c_str()) == 0) return true;
      const int err = errno;
      if (err == EEXIST) return false;
      if (err != EPERM && err != EXDEV && err != EMLINK && err != EOPNOTSUPP) {
        return files_detail::os_error(err);
      }
      linkable = false;
    }
    return copy_no_replace(path, candidate);
  });
  if (!kept) return fail(fmt::format(kCannotKeep, path, kept.error()));
  return kept;
}

}  // namespace tv
