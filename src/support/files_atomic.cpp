// The one atomic write every save of a user file goes through: a temporary file of its own beside
// the file, written, synced and renamed into place, the folder synced after; the second name of
// a large file it replaces; and the names of both.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "support/files.h"
#include "support/files_private.h"

namespace tv {

namespace {

// Every failed write of a file names it in front of the system's words.
constexpr std::string_view kCannotSave = "Cannot save {}: {}";

// Eight hex digits from the system's random source, for a temporary name no other save picks.
std::string random_hex8() {
  std::uint32_t value = 0;
  if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
    // Early in boot the pool may not be ready: the time and the thread still tell saves apart,
    // and the exclusive creation below refuses a name that is taken all the same.
    static std::atomic<std::uint32_t> counter{0};
    value = static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
            static_cast<std::uint32_t>(::gettid()) * 2654435761u ^ counter.fetch_add(0x9E3779B9u);
  }
  return fmt::format("{:08x}", value);
}

constexpr std::string_view kTempSuffix = ".tmp";
// Of a file a save replaced, under its second name: as long as ".tmp", so the stem leaves room.
constexpr std::string_view kReplacedSuffix = ".old";
// "." and eight hex digits, then the suffix.
constexpr std::size_t kTempTagSize = 1 + 8;

// From this size on, a file that a save replaces gets a second name first (see
// TempFile::replace); below it, freeing its blocks costs the rename next to nothing.
constexpr off_t kSecondNameFrom = off_t{1} << 20;

// Whether `name` is "<stem of path><.8 hex digits><suffix>", or, when `bare` is allowed,
// "<stem of path><suffix>".
bool is_tagged_name_of(const std::string& path, std::string_view name, std::string_view suffix, bool bare) {
  const std::string stem = file_name(save_files_stem(path));
  if (!name.starts_with(stem) || !name.ends_with(suffix) || name.size() < stem.size() + suffix.size()) return false;
  std::string_view tag = name.substr(stem.size(), name.size() - stem.size() - suffix.size());
  if (tag.empty()) return bare;
  if (tag.size() != kTempTagSize || tag[0] != '.') return false;
  return std::all_of(tag.begin() + 1, tag.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// The files in the folder of `path` whose names `is_one` takes, as paths, in order.
std::vector<std::string> files_beside(const std::string& path, bool (*is_one)(const std::string&, std::string_view)) {
  std::string folder = parent_path(path);
  std::vector<std::string> found;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return found;
  while (const dirent* entry = ::readdir(dir)) {
    if (is_one(path, entry->d_name)) found.push_back(join_path(folder, entry->d_name));
  }
  ::closedir(dir);
  std::sort(found.begin(), found.end());
  return found;
}

// A second name for the large file at `path` that a rename is about to replace, or nothing where
// the file is small, has other names already, or the file system makes no second names.
std::optional<std::string> second_name_of(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < kSecondNameFrom || st.st_nlink != 1) {
    return std::nullopt;
  }
  const std::string stem = save_files_stem(path);
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string name = stem + "." + random_hex8() + std::string(kReplacedSuffix);
    if (::link(path.c_str(), name.c_str()) == 0) return name;
    if (errno != EEXIST) break;
  }
  return std::nullopt;
}

// A temporary file of one save, created new under a name of its own: "<stem>.<random>.tmp".
// A name that is taken (by another save, a file left by a crash, or a link planted in a shared
// folder) is never opened, written or removed; the next random name is tried instead.
Result<std::pair<int, std::string>> create_temp_file(const std::string& stem) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  constexpr int kAttempts = 100;
  int err = EEXIST;
  for (int attempt = 0; attempt < kAttempts && err == EEXIST; ++attempt) {
    std::string temp = stem + "." + random_hex8() + std::string(kTempSuffix);
    const int fd = ::open(temp.c_str(), kFlags, 0666);
    if (fd >= 0) return std::pair{fd, std::move(temp)};
    err = errno;
  }
  return files_detail::os_error(err);
}

// "<stem>-<n><extension>" of a path's file name: "a/x.json" gives "a/x-2.json" for 2; the
// first attempt is the path itself.
std::string numbered_name(const std::string& path, int n) {
  if (n == 1) return path;
  const std::size_t start = path.size() - file_name(path).size();
  const std::size_t dot = path.rfind('.');
  const std::size_t cut = dot == std::string::npos || dot <= start ? path.size() : dot;
  return path.substr(0, cut) + "-" + std::to_string(n) + path.substr(cut);
}

// The permission bits of the file at `path` (links followed), which the file that replaces it
// takes: a ledger the user made readable to them alone stays so after a save. Nothing when no
// file is there. Only the read, write and execute bits: a set-user-ID bit is no file's to hand on.
std::optional<mode_t> permissions_of(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return st.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
}

}  // namespace

namespace files_detail {

Error cannot_save(const std::string& path, std::string_view why) { return fail(fmt::format(kCannotSave, path, why)); }

void sync_folder_of(const std::string& path) {
  std::string folder = parent_path(path);
  if (folder.empty()) folder = ".";
  Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.get() >= 0) (void)fsync_retrying(dir.get());
}

Status TempFile::write(const std::function<Status(const ByteSink&)>& produce, std::optional<mode_t> mode) {
  auto created = create_temp_file(save_files_stem(path_));
  if (!created) return cannot_save(path_, created.error());
  temp_ = std::move(created->second);
  created_ = true;
  Fd fd{created->first};
  // Set while the file is still empty, so the bytes are never readable by more users than the
  // file they replace. A file system that keeps no permissions (FAT) may refuse: the save goes on,
  // as there is nothing to keep there.
  if (mode) (void)::fchmod(fd.get(), *mode);
  WriteBehind behind{fd.get()};
  // The producer's own failures (a number it will not write) come back as they are; a failed
  // write of a piece names the file.
  const ByteSink sink = [&](std::string_view piece) -> Status {
    if (auto written = behind.write(piece); !written) return cannot_save(path_, written.error());
    return {};
  };
  if (auto produced = produce(sink); !produced) return produced;
  if (auto synced = behind.finish(); !synced) return cannot_save(path_, synced.error());
  if (fsync_retrying(fd.get()) != 0) return cannot_save(path_, os_error_text(errno));
  if (fd.close() != 0) return cannot_save(path_, os_error_text(errno));
  return {};
}

Status TempFile::replace(const BeforeRename& before_rename) {
  if (before_rename) {
    if (auto go_on = before_rename(); !go_on) return go_on;
  }
  // The system frees the blocks of the file that the rename replaces there and then, while the
  // caller waits: for a ledger of ten years longer than the whole rest of the rename and the
  // syncs. Kept under a second name, the old file loses only a name in the rename, and the
  // second name goes beside the caller once the save is done.
  std::optional<std::string> second = second_name_of(path_);
  if (::rename(temp_.c_str(), path_.c_str()) != 0) {
    const int err = errno;
    // The old file is still in its place: the second name is only a name.
    if (second) ::unlink(second->c_str());
    return cannot_save(path_, os_error_text(err));
  }
  placed_ = true;
  sync_folder_of(path_);
  if (second) remove_beside(std::move(*second));
  return {};
}

Result<bool> TempFile::place_at(const std::string& name) {
  auto renamed = rename_without_replacing(temp_, name);
  if (!renamed) return cannot_save(name, renamed.error());
  if (*renamed) {
    placed_ = true;
    sync_folder_of(name);
  }
  return renamed;
}

Result<std::string> TempFile::place_new() {
  for (int n = 1; n <= kMaxNumberedNames; ++n) {
    const std::string candidate = numbered_name(path_, n);
    auto placed = place_at(candidate);
    if (!placed) return placed.take_error();
    if (*placed) return candidate;
  }
  return cannot_save(path_, os_error_text(EEXIST));
}

}  // namespace files_detail

std::string save_files_stem(const std::string& path) {
  const std::string name = file_name(path);
  if (name.size() + kTempTagSize + kTempSuffix.size() <= NAME_MAX) return path;
  // A name that is legal but leaves no room: its first part (cut where no character is split)
  // and a hash of the whole name, so that the names still belong to this file alone and fit.
  constexpr std::size_t kHashText = 1 + 16;  // "-" and 16 hex digits
  std::size_t keep = NAME_MAX - kTempTagSize - kTempSuffix.size() - kHashText;
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a: stable from one run to the next
  for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
  return join_path(parent_path(path), name.substr(0, keep) + fmt::format("-{:016x}", hash));
}

bool is_temp_file_of(const std::string& path, std::string_view name) {
  return is_tagged_name_of(path, name, kTempSuffix, true);
}

std::vector<std::string> temp_files_of(const std::string& path) { return files_beside(path, is_temp_file_of); }

bool is_replaced_file_of(const std::string& path, std::string_view name) {
  return is_tagged_name_of(path, name, kReplacedSuffix, false);
}

void remove_replaced_files_of(const std::string& path) {
  for (std::string& left : files_beside(path, is_replaced_file_of)) remove_beside(std::move(left));
}

Status write_file_atomic(const std::string& path, std::string_view contents, const BeforeRename& before_rename) {
  return write_file_atomic_streamed(path, [&](const ByteSink& sink) { return sink(contents); }, before_rename);
}

Status write_file_atomic_streamed(const std::string& path, const std::function<Status(const ByteSink&)>& produce,
                                  const BeforeRename& before_rename) {
  // Written through a temporary file so that a crash or a full disk never leaves half a file:
  // the target is only ever replaced whole, by the rename. Only a file is ever replaced: a
  // rename would put a file in the place of a FIFO or a device (or of what a link leads to)
  // and so take it from the user.
  if (auto reason = not_a_file_reason(path)) return files_detail::cannot_save(path, *reason);
  files_detail::TempFile temp(path);
  if (auto written = temp.write(produce, permissions_of(path)); !written) return written;
  return temp.replace(before_rename);
}

Result<std::string> write_new_file_atomic_streamed(const std::string& path,
                                                   const std::function<Status(const ByteSink&)>& produce) {
  files_detail::TempFile temp(path);
  if (auto written = temp.write(produce); !written) return written.take_error();
  return temp.place_new();
}

}  // namespace tv
