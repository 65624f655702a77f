// File operations worded as the operating system words its errors
// ("No such file or directory (os error 2)"). Every save of a user file goes through
// write_file_atomic.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/clock.h"
#include "support/result.h"

namespace tv {

// The text of a file read as text that is not UTF-8.
inline constexpr const char kNotUtf8Text[] = "stream did not contain valid UTF-8";

// The OS text of an errno value with its number: "Permission denied (os error 13)".
std::string os_error_text(int err);

// The most that read_file takes from a file whose reader names no bound of its own. Each kind of
// user file has its own bound, far above any real file of its kind and far below what would
// exhaust memory.
inline constexpr std::uint64_t kMaxReadBytes = std::uint64_t{1} << 30;

// Reads a whole regular file; a directory fails with the OS text ("Is a directory (os error 21)"),
// a FIFO, socket or device with "Not a regular file", never hanging or reading empty. A file of
// more than `max_bytes` is refused before anything is read, with a text naming it and its size
// ("/d/x.json is too large to read (2 TiB, more than 512 MiB)").
Result<std::string> read_file(const std::string& path, std::uint64_t max_bytes = kMaxReadBytes);
// Reads a whole file as text; invalid UTF-8 fails with "stream did not contain valid UTF-8".
Result<std::string> read_text_file(const std::string& path, std::uint64_t max_bytes = kMaxReadBytes);

// The bytes of a whole file, to be read where they are. A large file is mapped as the system's
// cache holds it (no new memory is taken for it and nothing is copied), a small one read.
class FileText {
 public:
  explicit FileText(std::string bytes);
  FileText(FileText&& other) noexcept;
  FileText(const FileText&) = delete;
  FileText& operator=(const FileText&) = delete;
  FileText& operator=(FileText&&) = delete;
  ~FileText();

  // The bytes the file held when it was opened (a file that grew since is not seen longer).
  std::string_view view() const;
  // Whether the file was cut short under the map: its pages past the new end then read as
  // zeros, where the system would stop the program (SIGBUS), and whatever was made of the bytes
  // must be made again from a plain read.
  bool cut_short() const;

 private:
  friend Result<FileText> map_text_file(const std::string& path, std::uint64_t max_bytes);
  FileText(const char* mapped, std::size_t size, int slot);

  std::string read_;
  const char* mapped_ = nullptr;
  std::size_t size_ = 0;
  int slot_ = -1;
};

// read_text_file's answers (a folder, what is not a regular file, the bound, text that is not
// UTF-8) for the bytes of a file held as FileText. A file cut short while its bytes are checked
// is read the plain way.
Result<FileText> map_text_file(const std::string& path, std::uint64_t max_bytes = kMaxReadBytes);

// A byte count as people read it: "512 B", "10.3 MiB", "2 TiB".
std::string size_text(std::uint64_t bytes);

// Whether the path itself is a symbolic link (not followed).
bool is_symlink(const std::string& path);

// Whether the path's metadata can be read (symbolic links followed).
bool path_exists(const std::string& path);
bool is_directory(const std::string& path);
bool is_regular_file(const std::string& path);

// Creates a folder and its parents; an existing folder is fine.
Status create_folders(const std::string& path);

// The path with its extension replaced ("a/data.json" -> "a/data.json.tmp" for "json.tmp").
std::string with_extension(const std::string& path, std::string_view extension);

// The start of the names of the files a save of `path` keeps beside it (its temporary files and
// its lock file): `path` itself, or, for a name that leaves no room for what follows it (more
// than 242 bytes), its first part and a hash of the whole name, so that every legal name can be
// saved and those files still belong to that file alone.
std::string save_files_stem(const std::string& path);

// Whether `name` (a file name in the folder of `path`) is one of the temporary files a save of
// `path` makes: "<stem>.<8 hex digits>.tmp", each save its own, created exclusively; or
// "<stem>.tmp", the one name every save used before.
bool is_temp_file_of(const std::string& path, std::string_view name);

// The temporary files of saves of `path` that are in its folder now, as paths.
std::vector<std::string> temp_files_of(const std::string& path);

// Whether `name` (a file name in the folder of `path`) is the second name that a save of `path`
// gave the large file it replaced, "<stem>.<8 hex digits>.old", so that the rename did not wait
// for the old file's blocks to be freed (see write_file_atomic).
bool is_replaced_file_of(const std::string& path, std::string_view name);

// Removes, beside the caller (remove_beside), the second names of replaced files of `path` that
// are in its folder now: a save removes its own once it is done, and what a crash or a quick exit
// left is removed by a later save or the next start. Removing one never takes anything from the
// user: each is only another name of a file that a save has replaced or is replacing.
void remove_replaced_files_of(const std::string& path);

// Removes the file at `path` on a thread beside the caller's, at a low priority, one removal at
// a time in the order asked; where no thread can be had, before it returns.
void remove_beside(std::string path);

// Waits until every removal asked for so far is done.
void wait_for_removals();

// A path text holding a NUL character is refused, naming it with the NUL shown as "\0": the
// system would end the name at the NUL and use another file than the one named.
Status check_no_nul(std::string_view path);

// Why a save must not replace what is at `path`: "it is a named pipe (FIFO), not a file", "it
// is a link to a folder, not to a file" (a folder, FIFO, socket or device, links followed).
// Nothing when a regular file or nothing is there.
std::optional<std::string> not_a_file_reason(const std::string& path);

// One plain write: creates or truncates the file and writes it whole. For scratch files only;
// every file of the user's (data, settings, backups, exports) is saved with write_file_atomic.
Status write_file(const std::string& path, std::string_view contents);

// Writes all of `contents` to an open descriptor, going on after an interrupted or short write.
Status write_all(int fd, std::string_view contents);

// Run once the temporary file is written and synced, just before the rename: a failure stops
// the save there, with the old file as it was.
using BeforeRename = std::function<Status()>;

// Writes `contents` to a temporary file of its own beside `path` (is_temp_file_of), syncs it,
// renames it over `path` and syncs the folder. A large file that the rename replaces gets a second
// name just before it (is_replaced_file_of), which is removed beside the caller once the save is
// done. The temporary file is created new, under a name
// no other save uses, and never through a link; it takes the permission bits of the file it
// replaces (a new file gets those the umask leaves). Only a file is replaced: when `path` (or what a
// link there leads to) is a folder, FIFO, socket or device, nothing is written. On any failure
// answers "Cannot save <path>: " and the reason (the OS text, or not_a_file_reason), removes
// the temporary file and leaves the old file as it was. A symbolic link at `path` is replaced
// like a file; a save meant to go through links asks save_target first.
Status write_file_atomic(const std::string& path, std::string_view contents, const BeforeRename& before_rename = {});

// Takes the bytes of a file piece by piece, in order; answers the failure of writing a piece.
using ByteSink = std::function<Status(std::string_view)>;

// The same atomic write, for a file made piece by piece: `produce` hands every piece to the
// sink as it is made, so that a large file is never held whole in memory. A failure of
// `produce` (its own, or the sink's that it passes on) is answered, and the old file stays.
Status write_file_atomic_streamed(const std::string& path, const std::function<Status(const ByteSink&)>& produce,
                                  const BeforeRename& before_rename = {});

// The same atomic write for a new file that replaces nothing (a backup): it takes `path`, or
// when something is there the first free of "<stem>-2<extension>", "<stem>-3<extension>", ...
// ("backup-2.json"). Answers the path it took.
Result<std::string> write_new_file_atomic_streamed(const std::string& path,
                                                   const std::function<Status(const ByteSink&)>& produce);

// The file that a save of `path` should replace so that links stay links: `path` itself, or the
// file at the end of its chain of symbolic links (a ledger kept in a synced folder). A link whose
// target does not exist fails with a text naming both: a save must neither replace the link nor
// create a file where a drive is not mounted.
Result<std::string> save_target(const std::string& path);

inline constexpr std::string_view kUnreadableInfix = ".unreadable-";

// Renames `from` to `to` unless something is at `to`: false (and no error) then.
Result<bool> rename_without_replacing(const std::string& from, const std::string& to);

// Renames a file that could not be read to "<path>.unreadable-<UTC %Y%m%d-%H%M%S of `at`>" (with
// "-2", "-3", ... when that name is taken, never replacing anything), so that a save can take its
// place while its bytes stay exactly as they were, at no cost in space. Answers the new path, or
// the OS text when the rename fails (the file then stays where it was).
Result<std::string> set_aside_unreadable(const std::string& path, TimePoint at);

// Keeps the file at `path` as it is now under "<path><infix><UTC %Y%m%d-%H%M%S of `at`>" (with
// "-2", "-3", ... when that name is taken, never replacing anything) while `path` goes on: a
// second name of the same file (a hard link) where the file system allows it, else a complete
// copy. Answers the new path, or "Cannot keep a copy of <path>: " and the OS text.
Result<std::string> keep_as_it_is(const std::string& path, std::string_view infix, TimePoint at);

// Joins two path pieces with one '/' ("a/" + "/b" -> "a/b"); an empty first piece gives the
// second unchanged.
std::string join_path(std::string_view a, std::string_view b);
// The path without its last component ("a/b.json" -> "a", "/a" -> "/", "b" -> "").
std::string parent_path(std::string_view path);
// The last component, trailing slashes ignored ("a/b/" -> "b"; "/" and ".." -> "").
std::string file_name(std::string_view path);

}  // namespace tv
