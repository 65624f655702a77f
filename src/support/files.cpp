// File operations on POSIX calls, with errors worded as the operating system words them: paths
// and their names, what is at a path, folders, plain writes. Reading a file is in files_read.cpp
// (mapping a large one in files_map.cpp), the one atomic write that every save of a user file
// goes through in files_atomic.cpp, removing beside the caller in files_removal.cpp, setting aside
// and keeping under free names in files_aside.cpp.
#include "support/files.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <limits.h>
#include <locale.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "support/files_private.h"

namespace tv {

namespace {

constexpr std::string_view kLinkTargetMissing = "{} is a link to {}, which does not exist";
constexpr std::string_view kNotAFileThere = "it is {}, not a file";
constexpr std::string_view kLinkToNotAFile = "it is a link to {}, not to a file";
constexpr std::string_view kNulInPath = "The path {} holds a NUL character, which no file name can hold";
// Links followed in one chain, as the kernel's own limit (ELOOP past it).
constexpr int kMaxLinksFollowed = 40;

// Where the last path component starts, after any trailing slashes are set aside.
struct NameSpan {
  std::size_t start;  // first byte of the file name
  std::size_t end;    // one past its last byte (trailing slashes excluded)
};

NameSpan name_span(std::string_view path) {
  std::size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;
  std::size_t slash = path.rfind('/', end == 0 ? 0 : end - 1);
  std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  if (start > end) start = end;  // the path is "/"
  return {start, end};
}

}  // namespace

Error files_detail::os_error(int err) { return fail(os_error_text(err)); }

Result<bool> rename_without_replacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS) return files_detail::os_error(errno);
  // A file system without the flag: look first, then rename.
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) return false;
  if (::rename(from.c_str(), to.c_str()) != 0) return files_detail::os_error(errno);
  return true;
}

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
  return files_detail::os_error(err);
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
      return files_detail::os_error(errno);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return {};
}

Status write_file(const std::string& path, std::string_view contents) {
  files_detail::Fd fd{::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666)};
  if (fd.get() < 0) return files_detail::os_error(errno);
  if (auto written = write_all(fd.get(), contents); !written) return written;
  if (fd.close() != 0) return files_detail::os_error(errno);
  return {};
}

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
