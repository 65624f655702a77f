// Reading a whole file: regular files only, held to a bound before anything is read, and a large
// file read in parts side by side, its UTF-8 checked the same way.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>

#include <fmt/format.h>

#include "support/files.h"
#include "support/files_private.h"
#include "support/side_threads.h"
#include "support/text.h"

namespace tv {

namespace {

// Our own refusal for FIFOs, sockets and devices: reading them could block or never end.
constexpr const char* kNotARegularFile = "Not a regular file";
constexpr std::string_view kTooLargeToRead = "{} is too large to read ({}, more than {})";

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

// A large file is read in parts side by side, one for each of a job's threads: its pages are
// taken and filled by a few threads at once, where one thread spent most of a long ledger's
// start-up waiting for them one by one.
constexpr std::uint64_t kReadInPartsFrom = std::uint64_t{4} << 20;

// Fills `contents` with the `size` bytes the file held when it was measured and, when `utf8`
// is given, tells there whether they are UTF-8, each part checked on its own thread. Answers
// false, with `contents` empty, when any part came short or failed (the file shrank, or a read
// went wrong): the plain read then starts over and meets the same end or the same error.
bool read_in_parts(int fd, std::size_t size, std::string& contents, bool* utf8) {
  contents.reserve(size);
  const std::size_t parts = job_threads();
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t step = ((size + parts - 1) / parts + page - 1) / page * page;
  run_side_by_side(parts, [&](std::size_t k) {
    const std::size_t room = contents.capacity();
    if (k * step < room) populate(contents.data() + k * step, std::min(step, room - k * step));
  });
  contents.resize(size);
  std::atomic<bool> whole = true;
  run_side_by_side(parts, [&](std::size_t k) {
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
  if (utf8) *utf8 = files_detail::is_valid_utf8_side_by_side(contents);
  return true;
}

// read_file, telling in `utf8` (when given) whether the bytes are UTF-8.
Result<std::string> read_file_checked(const std::string& path, std::uint64_t max_bytes, bool* utf8) {
  auto opened = files_detail::open_whole_file(path, max_bytes);
  if (!opened) return opened.take_error();
  const files_detail::Fd& fd = opened->fd;
  const std::uint64_t size = opened->size;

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
      return files_detail::os_error(errno);
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the same bound.
    if (contents.size() + static_cast<std::size_t>(n) > max_bytes) {
      struct stat now {};
      const std::uint64_t grown = ::fstat(fd.get(), &now) == 0 ? static_cast<std::uint64_t>(now.st_size)
                                                               : contents.size() + static_cast<std::size_t>(n);
      return files_detail::too_large_to_read(path, grown, max_bytes);
    }
    contents.append(buffer, static_cast<std::size_t>(n));
  }
  if (utf8) *utf8 = in_parts && contents.size() == size ? parts_utf8 : is_valid_utf8(contents);
  return contents;
}

}  // namespace

namespace files_detail {

Error too_large_to_read(const std::string& path, std::uint64_t size, std::uint64_t max_bytes) {
  return fail(fmt::format(kTooLargeToRead, path, size_text(size), size_text(max_bytes)));
}

Result<WholeFile> open_whole_file(const std::string& path, std::uint64_t max_bytes) {
  // O_NONBLOCK so that opening a FIFO returns at once instead of waiting for a writer.
  Fd fd{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (fd.get() < 0) return os_error(errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return os_error(errno);
  if (S_ISDIR(st.st_mode)) return os_error(EISDIR);
  if (!S_ISREG(st.st_mode)) return fail(kNotARegularFile);
  // Checked before any memory is taken: a sparse file claims terabytes in an instant.
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (size > max_bytes) return too_large_to_read(path, size, max_bytes);
  return WholeFile{std::move(fd), size};
}

bool is_valid_utf8_side_by_side(std::string_view text) {
  // The text is UTF-8 when every piece of it is, cut where no character is split: before a
  // byte that continues none.
  const std::size_t size = text.size();
  const std::size_t parts = job_threads();
  const std::size_t step = (size + parts - 1) / parts;
  const auto cut = [&](std::size_t at) {
    at = std::min(at, size);
    while (at < size && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    return at;
  };
  std::atomic<bool> valid = true;
  run_side_by_side(parts, [&](std::size_t k) {
    const std::size_t begin = k == 0 ? 0 : cut(k * step);
    const std::size_t end = cut((k + 1) * step);
    if (begin < end && !is_valid_utf8(text.substr(begin, end - begin))) valid = false;
  });
  return valid;
}

}  // namespace files_detail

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

}  // namespace tv
