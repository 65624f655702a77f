// File operations on POSIX calls, with errors worded as the operating system words them, and
// the one atomic write that every save of a user file goes through.
#include "support/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <locale.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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

constexpr std::string_view kUnreadableInfix = ".unreadable-";
// Names tried for one set-aside file within one second before giving up.
constexpr int kMaxSetAsideNames = 1000;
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

// The temporary file, created new: a file of that name (left by a crash, or a link planted in a
// shared folder) is removed and the creation tried once more. unlink removes a link, never what
// it points to; a folder of that name stays, and its error is the answer.
Result<int> create_temp_file(const std::string& temp) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  for (int attempt = 0;; ++attempt) {
    const int fd = ::open(temp.c_str(), kFlags, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST || attempt > 0) return os_error(errno);
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT) return os_error(errno);
  }
}

// Renames without replacing: false (and no error) when `to` is taken.
Result<bool> rename_no_replace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS) return os_error(errno);
  // A file system without the flag: look first, then rename.
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) return false;
  if (::rename(from.c_str(), to.c_str()) != 0) return os_error(errno);
  return true;
}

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

// "tallyvane_data.json" -> "tallyvane_data.json.tmp", "march.csv" -> "march.csv.tmp": the
// extension keeps its own name, so two files of one stem never share a temporary file.
std::string temp_path_for(const std::string& path) {
  const std::string name = file_name(path);
  const std::string::size_type dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return with_extension(path, "tmp");
  return with_extension(path, name.substr(dot + 1) + ".tmp");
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

Status write_file_atomic(const std::string& path, std::string_view contents) {
  return write_file_atomic_streamed(path, [&](const ByteSink& sink) { return sink(contents); });
}

Status write_file_atomic_streamed(const std::string& path, const std::function<Status(const ByteSink&)>& produce) {
  // Written through a temporary file so that a crash or a full disk never leaves half a file:
  // the target is only ever replaced whole, by the rename. A failed attempt removes its
  // temporary file, so that no partial file stays in the user's folder.
  const std::string temp = temp_path_for(path);
  auto created = create_temp_file(temp);
  if (!created) return created.take_error();
  // Removes the temporary file on every way out but the rename, a throwing producer included.
  struct TempCleanup {
    const std::string& temp;
    bool renamed = false;
    ~TempCleanup() {
      if (!renamed) ::unlink(temp.c_str());
    }
  } cleanup{temp};
  {
    Fd fd{*created};
    WriteBehind behind{fd.get()};
    const ByteSink sink = [&](std::string_view piece) { return behind.write(piece); };
    if (auto produced = produce(sink); !produced) return produced;
    if (fsync_retrying(fd.get()) != 0) return os_error(errno);
    if (fd.close() != 0) return os_error(errno);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) return os_error(errno);
  cleanup.renamed = true;

  // Make the rename itself durable. The new file is in place by now, so a file system that
  // cannot sync a folder is not a failed save.
  std::string folder = parent_path(path);
  if (folder.empty()) folder = ".";
  Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.get() >= 0) (void)fsync_retrying(dir.get());
  return {};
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

Result<std::string> set_aside_unreadable(const std::string& path, TimePoint at) {
  const std::string stem = path + std::string(kUnreadableInfix) + format_timestamp_compact(at);
  for (int n = 1; n <= kMaxSetAsideNames; ++n) {
    const std::string candidate = n == 1 ? stem : stem + "-" + std::to_string(n);
    auto renamed = rename_no_replace(path, candidate);
    if (!renamed) return renamed.take_error();
    if (*renamed) {
      // Make the new name durable before a save puts a new file in the old one's place.
      std::string folder = parent_path(path);
      if (folder.empty()) folder = ".";
      Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
      if (dir.get() >= 0) (void)fsync_retrying(dir.get());
      return candidate;
    }
  }
  return os_error(EEXIST);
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
