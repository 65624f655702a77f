// File operations on POSIX calls, with errors worded as the operating system words them, and
// the one atomic write that every save of a user file goes through.
#include "support/files.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <locale.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <system_error>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "support/dates.h"
#include "support/text.h"

namespace tv {

namespace {

// Our own refusal for FIFOs, sockets and devices: reading them could block or never end.
constexpr const char* kNotARegularFile = "Not a regular file";
constexpr std::string_view kTooLargeToRead = "{} is too large to read ({}, more than {})";
constexpr std::string_view kLinkTargetMissing = "{} is a link to {}, which does not exist";

// Names tried for one kept or new file (within one second) before giving up.
constexpr int kMaxNumberedNames = 1000;

// Every failed write of a file names it in front of the system's words.
constexpr std::string_view kCannotSave = "Cannot save {}: {}";
constexpr std::string_view kNotAFileThere = "it is {}, not a file";
constexpr std::string_view kLinkToNotAFile = "it is a link to {}, not to a file";
constexpr std::string_view kCannotKeep = "Cannot keep a copy of {}: {}";
constexpr std::string_view kNulInPath = "The path {} holds a NUL character, which no file name can hold";
// Links followed in one chain, as the kernel's own limit (ELOOP past it).
constexpr int kMaxLinksFollowed = 40;

// A descriptor closed when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and reports the error of close, which on some file systems is where a failed
  // write shows up.
  int close() {
    int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

Error os_error(int err) { return fail(os_error_text(err)); }

// Writes a file piece by piece and asks the system to start putting each megabyte on disk as
// soon as it is written, so that the fsync at the end waits for the last stretch only instead
// of the whole file. Durability still comes from that fsync alone.
class WriteBehind {
 public:
  explicit WriteBehind(int fd) : fd_(fd) {}

  Status write(std::string_view piece) {
    if (auto written = write_all(fd_, piece); !written) return written;
    written_ += piece.size();
    // Whole pages only: a page on its way to disk is not written to again until it is there,
    // so the next piece would wait for the one it shares a page with.
    const std::size_t whole = written_ / kStep * kStep;
    if (whole > started_) {
      // Only a hint: where the system cannot do it, the fsync does all the work as before.
      (void)::sync_file_range(fd_, static_cast<off_t>(started_), static_cast<off_t>(whole - started_),
                              SYNC_FILE_RANGE_WRITE);
      started_ = whole;
    }
    return {};
  }

 private:
  static constexpr std::size_t kStep = 1024 * 1024;
  int fd_;
  std::size_t written_ = 0;
  std::size_t started_ = 0;
};

int fsync_retrying(int fd) {
  int rc;
  do {
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

// Where the last path component starts, after any trailing slashes are set aside.
struct NameSpan {
  std::size_t start;  // first byte of the file name
  std::size_t end;    // one past its last byte (trailing slashes excluded)
};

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
// "." and eight hex digits, then ".tmp".
constexpr std::size_t kTempTagSize = 1 + 8;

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
  return os_error(err);
}

}  // namespace

Result<bool> rename_without_replacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS) return os_error(errno);
  // A file system without the flag: look first, then rename.
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) return false;
  if (::rename(from.c_str(), to.c_str()) != 0) return os_error(errno);
  return true;
}

namespace {

NameSpan name_span(std::string_view path) {
  std::size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;
  std::size_t slash = path.rfind('/', end == 0 ? 0 : end - 1);
  std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  if (start > end) start = end;  // the path is "/"
  return {start, end};
}

}  // namespace

std::string os_error_text(int err) {
  // The "C" locale's wording, whatever locale the window toolkit has set for the process.
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  std::string text;
  if (c_locale != locale_t{}) {
    text = strerror_l(err, c_locale);
  } else {
    char buffer[256];
    text = strerror_r(err, buffer, sizeof buffer);  // GNU form: returns the text
  }
  return text + " (os error " + std::to_string(err) + ")";
}

namespace {

// Asks the system for all the pages of a large buffer about to be filled in one call, instead
// of one fault for every page as it is written; where the call is missing they fault as before.
void populate(char* data, std::size_t size) {
#ifdef MADV_POPULATE_WRITE
  if (size < (std::size_t{1} << 20)) return;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(page - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)size;
#endif
}

// A large file is read in parts side by side: its pages are taken and filled by a few threads
// at once, where one thread spent most of a long ledger's start-up waiting for them one by one.
constexpr std::uint64_t kReadInPartsFrom = std::uint64_t{4} << 20;
constexpr std::size_t kReadParts = 4;

// Runs part(0) .. part(count - 1), the first on this thread and the others on threads of their
// own while they can be had (the rest on this thread too), and returns when all have.
template <class Part>
void run_parts(std::size_t count, const Part& part) {
  std::vector<std::thread> threads;
  std::size_t k = 1;
  for (; k < count; ++k) {
    try {
      threads.emplace_back([&part, k] { part(k); });
    } catch (const std::system_error&) {
      break;
    }
  }
  for (std::size_t rest = k; rest < count; ++rest) part(rest);
  part(0);
  for (std::thread& t : threads) t.join();
}

// Fills `contents` with the `size` bytes the file held when it was measured and, when `utf8`
// is given, tells there whether they are UTF-8, each part checked on its own thread. Answers
// false, with `contents` empty, when any part came short or failed (the file shrank, or a read
// went wrong): the plain read then starts over and meets the same end or the same error.
bool read_in_parts(int fd, std::size_t size, std::string& contents, bool* utf8) {
  contents.reserve(size);
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t step = ((size + kReadParts - 1) / kReadParts + page - 1) / page * page;
  run_parts(kReadParts, [&](std::size_t k) {
    const std::size_t room = contents.capacity();
    if (k * step < room) populate(contents.data() + k * step, std::min(step, room - k * step));
  });
  contents.resize(size);
  std::atomic<bool> whole = true;
  run_parts(kReadParts, [&](std::size_t k) {
    for (std::size_t at = std::min(size, k * step), end = std::min(size, at + step); at < end;) {
      const ssize_t n = ::pread(fd, contents.data() + at, end - at, static_cast<off_t>(at));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        whole = false;
        return;
      }
      at += static_cast<std::size_t>(n);
    }
  });
  if (!whole) {
    contents.clear();
    return false;
  }
  if (!utf8) return true;
  // The text is UTF-8 when every piece of it is, cut where no character is split: before a
  // byte that continues none.
  const auto cut = [&](std::size_t at) {
    at = std::min(at, size);
    while (at < size && (static_cast<unsigned char>(contents[at]) & 0xC0) == 0x80) ++at;
    return at;
  };
  std::atomic<bool> valid = true;
  run_parts(kReadParts, [&](std::size_t k) {
    const std::size_t begin = k == 0 ? 0 : cut(k * step);
    const std::size_t end = cut((k + 1) * step);
    if (begin < end && !is_valid_utf8(std::string_view(contents).substr(begin, end - begin))) valid = false;
  });
  *utf8 = valid;
  return true;
}

// read_file, telling in `utf8` (when given) whether the bytes are UTF-8.
Result<std::string> read_file_checked(const std::string& path, std::uint64_t max_bytes, bool* utf8) {
  // O_NONBLOCK so that opening a FIFO returns at once instead of waiting for a writer.
  Fd fd{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (fd.get() < 0) return os_error(errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return os_error(errno);
  if (S_ISDIR(st.st_mode)) return os_error(EISDIR);
  if (!S_ISREG(st.st_mode)) return fail(kNotARegularFile);
  // Checked before any memory is taken: a sparse file claims terabytes in an instant.
  auto too_large = [&](std::uint64_t size) {
    return fail(fmt::format(kTooLargeToRead, path, size_text(size), size_text(max_bytes)));
  };
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (size > max_bytes) return too_large(size);

  std::string contents;
  // The plain read goes on after the parts, in case the file grew meanwhile.
  bool parts_utf8 = false;
  if (size >= kReadInPartsFrom &&
      read_in_parts(fd.get(), static_cast<std::size_t>(size), contents, utf8 ? &parts_utf8 : nullptr) &&
      ::lseek(fd.get(), static_cast<off_t>(size), SEEK_SET) < 0) {
    contents.clear();
  }
  const bool in_parts = !contents.empty();
  if (contents.empty() && size > 0) {
    contents.reserve(static_cast<std::size_t>(size));
    populate(contents.data(), contents.capacity());
  }
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_error(errno);
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the same bound.
    if (contents.size() + static_cast<std::size_t>(n) > max_bytes) {
      struct stat now {};
      return too_large(::fstat(fd.get(), &now) == 0 ? static_cast<std::uint64_t>(now.st_size)
                                                    : contents.size() + static_cast<std::size_t>(n));
    }
    contents.append(buffer, static_cast<std::size_t>(n));
  }
  if (utf8) *utf8 = in_parts && contents.size() == size ? parts_utf8 : is_valid_utf8(contents);
  return contents;
}

}  // namespace

Result<std::string> read_file(const std::string& path, std::uint64_t max_bytes) {
  return read_file_checked(path, max_bytes, nullptr);
}

Result<std::string> read_text_file(const std::string& path, std::uint64_t max_bytes) {
  bool utf8 = false;
  auto contents = read_file_checked(path, max_bytes, &utf8);
  if (!contents) return contents;
  if (!utf8) return fail(kNotUtf8Text);
  return contents;
}

std::string size_text(std::uint64_t bytes) {
  constexpr std::string_view kUnits[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
  if (bytes < 1024) return fmt::format("{} B", bytes);
  double value = static_cast<double>(bytes) / 1024.0;
  std::size_t unit = 0;
  // 1023.97 MiB reads as "1 GiB", never as "1024.0 MiB".
  while (value >= 1023.95 && unit + 1 < std::size(kUnits)) {
    value /= 1024.0;
    ++unit;
  }
  // One decimal ("10.3 MiB"), dropped when it is zero ("512 MiB").
  std::string number = fmt::format("{:.1f}", value);
  if (number.ends_with(".0")) number.resize(number.size() - 2);
  return number + " " + std::string(kUnits[unit]);
}

bool is_symlink(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool path_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool is_directory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_regular_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Status create_folders(const std::string& path) {
  if (path.empty()) return {};
  if (::mkdir(path.c_str(), 0777) == 0) return {};
  int err = errno;
  if (err == ENOENT) {
    std::string parent = parent_path(path);
    if (!parent.empty() && parent != path) {
      if (auto made = create_folders(parent); !made) return made;
      if (::mkdir(path.c_str(), 0777) == 0) return {};
      err = errno;
    }
  }
  // An existing folder is fine, also one that another thread made a moment ago.
  if (is_directory(path)) return {};
  return os_error(err);
}

std::string with_extension(const std::string& path, std::string_view extension) {
  auto [start, end] = name_span(path);
  std::string_view name = std::string_view(path).substr(start, end - start);
  if (name.empty() || name == "." || name == "..") return path;
  // A leading dot starts a hidden name, not an extension: ".profile" has none.
  std::size_t dot = name.rfind('.');
  std::size_t stem_end = (dot == std::string_view::npos || dot == 0) ? end : start + dot;
  std::string out = path.substr(0, stem_end);
  if (!extension.empty()) {
    out.push_back('.');
    out.append(extension);
  }
  return out;
}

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
  const std::string stem = file_name(save_files_stem(path));
  if (!name.starts_with(stem) || !name.ends_with(kTempSuffix)) return false;
  std::string_view tag = name.substr(stem.size(), name.size() - stem.size() - kTempSuffix.size());
  if (tag.empty()) return true;
  if (tag.size() != kTempTagSize || tag[0] != '.') return false;
  return std::all_of(tag.begin() + 1, tag.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

std::vector<std::string> temp_files_of(const std::string& path) {
  std::string folder = parent_path(path);
  std::vector<std::string> found;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return found;
  while (const dirent* entry = ::readdir(dir)) {
    if (is_temp_file_of(path, entry->d_name)) found.push_back(join_path(folder, entry->d_name));
  }
  ::closedir(dir);
  std::sort(found.begin(), found.end());
  return found;
}

Status check_no_nul(std::string_view path) {
  if (path.find('\0') == std::string_view::npos) return {};
  std::string shown;
  for (char c : path) {
    if (c == '\0') {
      shown += "\\0";
    } else {
      shown += c;
    }
  }
  return fail(fmt::format(kNulInPath, shown));
}

Status write_all(int fd, std::string_view contents) {
  const char* p = contents.data();
  std::size_t left = contents.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_error(errno);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return {};
}

Status write_file(const std::string& path, std::string_view contents) {
  Fd fd{::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666)};
  if (fd.get() < 0) return os_error(errno);
  if (auto written = write_all(fd.get(), contents); !written) return written;
  if (fd.close() != 0) return os_error(errno);
  return {};
}

Status write_file_atomic(const std::string& path, std::string_view contents, const BeforeRename& before_rename) {
  return write_file_atomic_streamed(path, [&](const ByteSink& sink) { return sink(contents); }, before_rename);
}

namespace {

Error cannot_save(const std::string& path, std::string_view why) { return fail(fmt::format(kCannotSave, path, why)); }

// Makes the renames in a folder durable. The new name is in place by then, so a file system
// that cannot sync a folder is not a failure.
void sync_folder_of(const std::string& path) {
  std::string folder = parent_path(path);
  if (folder.empty()) folder = ".";
  Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.get() >= 0) (void)fsync_retrying(dir.get());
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

// The temporary file of one save: created new beside the file it is for, written whole and
// synced, and removed again on every way out but the rename into place (a throwing producer
// included), so that no partial file stays in the user's folder.
class TempFile {
 public:
  explicit TempFile(std::string path) : path_(std::move(path)) {}
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (created_ && !placed_) ::unlink(temp_.c_str());
  }

  Status write(const std::function<Status(const ByteSink&)>& produce) {
    auto created = create_temp_file(save_files_stem(path_));
    if (!created) return cannot_save(path_, created.error());
    temp_ = std::move(created->second);
    created_ = true;
    Fd fd{created->first};
    WriteBehind behind{fd.get()};
    // The producer's own failures (a number it will not write) come back as they are; a failed
    // write of a piece names the file.
    const ByteSink sink = [&](std::string_view piece) -> Status {
      if (auto written = behind.write(piece); !written) return cannot_save(path_, written.error());
      return {};
    };
    if (auto produced = produce(sink); !produced) return produced;
    if (fsync_retrying(fd.get()) != 0) return cannot_save(path_, os_error_text(errno));
    if (fd.close() != 0) return cannot_save(path_, os_error_text(errno));
    return {};
  }

  // Renames the written file over `path`, replacing what is there, once `before_rename`
  // (when given) lets it.
  Status replace(const BeforeRename& before_rename) {
    if (before_rename) {
      if (auto go_on = before_rename(); !go_on) return go_on;
    }
    if (::rename(temp_.c_str(), path_.c_str()) != 0) return cannot_save(path_, os_error_text(errno));
    placed_ = true;
    sync_folder_of(path_);
    return {};
  }

  // Renames the written file to `name` unless something is there: false (and no error) then.
  Result<bool> place_at(const std::string& name) {
    auto renamed = rename_without_replacing(temp_, name);
    if (!renamed) return cannot_save(name, renamed.error());
    if (*renamed) {
      placed_ = true;
      sync_folder_of(name);
    }
    return renamed;
  }

  // Renames the written file to `path`, or to the first of its numbered names that is free;
  // answers the name it took.
  Result<std::string> place_new() {
    for (int n = 1; n <= kMaxNumberedNames; ++n) {
      const std::string candidate = numbered_name(path_, n);
      auto placed = place_at(candidate);
      if (!placed) return placed.take_error();
      if (*placed) return candidate;
    }
    return cannot_save(path_, os_error_text(EEXIST));
  }

 private:
  const std::string path_;
  std::string temp_;
  bool created_ = false;
  bool placed_ = false;
};

}  // namespace

std::optional<std::string> not_a_file_reason(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return std::nullopt;
  const char* kind = S_ISDIR(st.st_mode)    ? "a folder"
                     : S_ISFIFO(st.st_mode) ? "a named pipe (FIFO)"
                     : S_ISSOCK(st.st_mode) ? "a socket"
                     : S_ISCHR(st.st_mode)  ? "a character device"
                     : S_ISBLK(st.st_mode)  ? "a block device"
                                            : "an entry of an unknown kind";
  if (is_symlink(path)) return fmt::format(kLinkToNotAFile, kind);
  return fmt::format(kNotAFileThere, kind);
}

Status write_file_atomic_streamed(const std::string& path, const std::function<Status(const ByteSink&)>& produce,
                                  const BeforeRename& before_rename) {
  // Written through a temporary file so that a crash or a full disk never leaves half a file:
  // the target is only ever replaced whole, by the rename. Only a file is ever replaced: a
  // rename would put a file in the place of a FIFO or a device (or of what a link leads to)
  // and so take it from the user.
  if (auto reason = not_a_file_reason(path)) return cannot_save(path, *reason);
  TempFile temp(path);
  if (auto written = temp.write(produce); !written) return written;
  return temp.replace(before_rename);
}

Result<std::string> write_new_file_atomic_streamed(const std::string& path,
                                                   const std::function<Status(const ByteSink&)>& produce) {
  TempFile temp(path);
  if (auto written = temp.write(produce); !written) return written.take_error();
  return temp.place_new();
}

Result<std::string> save_target(const std::string& path) {
  std::string current = path;
  // Every failure names the path, since the caller's text may not.
  auto link_error = [&](int err) { return fail(path + ": " + os_error_text(err)); };
  for (int followed = 0; is_symlink(current); ++followed) {
    if (followed == kMaxLinksFollowed) return link_error(ELOOP);
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n < 0) return link_error(errno);
    if (static_cast<std::size_t>(n) == target.size()) return link_error(ENAMETOOLONG);
    target.resize(static_cast<std::size_t>(n));
    // A relative link is relative to the folder that holds it.
    if (!target.starts_with('/')) target = join_path(parent_path(current), target);
    current = std::move(target);
  }
  if (current != path && !path_exists(current)) return fail(fmt::format(kLinkTargetMissing, path, current));
  return current;
}

namespace {

// Gives the file at `path` the first free name of "<path><infix><UTC time>", then with "-2",
// "-3", ... after it, by `take` (which answers false, and no error, when a name is taken), and
// makes the new name durable before a save puts a new file in the old one's place.
Result<std::string> keep_under_free_name(const std::string& path, std::string_view infix, TimePoint at,
                                         const std::function<Result<bool>(const std::string&)>& take) {
  const std::string stem = path + std::string(infix) + format_timestamp_compact(at);
  for (int n = 1; n <= kMaxNumberedNames; ++n) {
    const std::string candidate = n == 1 ? stem : stem + "-" + std::to_string(n);
    auto taken = take(candidate);
    if (!taken) return taken.take_error();
    if (*taken) {
      sync_folder_of(path);
      return candidate;
    }
  }
  return os_error(EEXIST);
}

// A copy of the file at `from` under `to`, complete and synced before it takes the name, which
// it never takes from another file: false (and no error) when `to` is taken.
Result<bool> copy_no_replace(const std::string& from, const std::string& to) {
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) return false;
  auto bytes = read_file(from);
  if (!bytes) return bytes.take_error();
  TempFile temp(to);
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
      if (err != EPERM && err != EXDEV && err != EMLINK && err != EOPNOTSUPP) return os_error(err);
      linkable = false;
    }
    return copy_no_replace(path, candidate);
  });
  if (!kept) return fail(fmt::format(kCannotKeep, path, kept.error()));
  return kept;
}

std::string join_path(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  while (!b.empty() && b.front() == '/') b.remove_prefix(1);
  std::string out(a);
  if (out.back() != '/') out.push_back('/');
  out.append(b);
  return out;
}

std::string parent_path(std::string_view path) {
  auto [start, end] = name_span(path);
  if (start == end) return std::string{};  // "" or "/": nothing above
  std::size_t cut = start;
  while (cut > 1 && path[cut - 1] == '/') --cut;
  if (cut == 1 && path[0] == '/') return "/";
  return std::string(path.substr(0, cut == 0 ? 0 : cut));
}

std::string file_name(std::string_view path) {
  auto [start, end] = name_span(path);
  std::string_view name = path.substr(start, end - start);
  if (name == "/" || name == "..") return std::string{};
  return std::string(name);
}

}  // namespace tv
