// What the files of the file operations share (files.cpp, files_read.cpp, files_map.cpp,
// files_atomic.cpp, files_write_behind.cpp, files_aside.cpp): a descriptor that closes itself,
// the OS error, a file opened to be read whole, the failed save's text, the temporary file of
// one save, its writing and the folder's sync. Included by those files only.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "support/files.h"
#include "support/result.h"
#include "support/side_threads.h"

namespace tv::files_detail {

// Names tried for one kept or new file (within one second) before giving up.
inline constexpr int kMaxNumberedNames = 1000;

// A descriptor closed when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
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

// The OS text of an errno value as an error.
Error os_error(int err);

// A regular file opened to be read whole, and its size then.
struct WholeFile {
  Fd fd;
  std::uint64_t size;
};

// Opens `path` to read it whole, failing as read_file does: on a folder, on what is not a
// regular file, and on a file of more than `max_bytes` (too_large_to_read), before anything is
// read.
Result<WholeFile> open_whole_file(const std::string& path, std::uint64_t max_bytes);

// "<path> is too large to read (<size>, more than <max_bytes>)".
Error too_large_to_read(const std::string& path, std::uint64_t size, std::uint64_t max_bytes);

// Whether a large text is UTF-8, its parts checked side by side on a job's threads, each cut
// where no character is split.
bool is_valid_utf8_side_by_side(std::string_view text);

// "Cannot save <path>: <why>": every failed write of a file names it in front of the system's
// words.
Error cannot_save(const std::string& path, std::string_view why);

// fsync, going on after an interrupted call.
int fsync_retrying(int fd);

// Writes a file piece by piece and has its bytes go to disk while the rest is still being made,
// so that the fsync at the end waits for the last stretch only instead of the whole file: each
// megabyte is handed to the system's writing as soon as it is written, and a thread beside this
// one then waits for all written so far to reach the disk. Durability still
// comes from that fsync alone; a failure on the way fails the save all the same.
class WriteBehind {
 public:
  explicit WriteBehind(int fd) : fd_(fd) {}
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;
  ~WriteBehind();

  Status write(std::string_view piece);
  // Once the last piece is written: waits for the thread beside, and answers the OS text of
  // its failure. The file's own fsync comes after.
  Status finish();

 private:
  void sync_beside();
  void flush_loop();
  void stop();

  int fd_;
  std::size_t written_ = 0;
  std::size_t started_ = 0;
  std::size_t synced_to_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool wanted_ = false;
  bool stopping_ = false;
  int failure_ = 0;
  // Started on the first megabytes of a large file only; declared last, so it is joined first.
  std::optional<SideThreads> syncer_;
};

// Makes the renames in a folder durable. The new name is in place by then, so a file system
// that cannot sync a folder is not a failure.
void sync_folder_of(const std::string& path);

// The temporary file of one save: created new beside the file it is for, written whole and
// synced, and removed again on every way out but the rename into place (a throwing producer
// included), so that no partial file stays in the user's folder. Defined in files_atomic.cpp.
class TempFile {
 public:
  explicit TempFile(std::string path) : path_(std::move(path)) {}
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (created_ && !placed_) ::unlink(temp_.c_str());
  }

  // Creates the temporary file, gives it `mode` (the permission bits of the file it is to
  // replace) before a byte is written, and writes what `produce` hands the sink, then syncs it.
  // Without a mode it keeps the one a new file gets.
  Status write(const std::function<Status(const ByteSink&)>& produce, std::optional<mode_t> mode = std::nullopt);
  // Renames the written file over `path`, replacing what is there, once `before_rename`
  // (when given) lets it.
  Status replace(const BeforeRename& before_rename);
  // Renames the written file to `name` unless something is there: false (and no error) then.
  Result<bool> place_at(const std::string& name);
  // Renames the written file to `path`, or to the first of its numbered names that is free;
  // answers the name it took.
  Result<std::string> place_new();

 private:
  const std::string path_;
  std::string temp_;
  bool created_ = false;
  bool placed_ = false;
};

}  // namespace tv::files_detail
