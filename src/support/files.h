// File operations worded as the operating system words its errors
// ("No such file or directory (os error 2)"). Every save of a user file goes through
// write_file_atomic.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "support/result.h"

namespace tv {

// The text of a file read as text that is not UTF-8.
inline constexpr const char kNotUtf8Text[] = "stream did not contain valid UTF-8";

// The OS text of an errno value with its number: "Permission denied (os error 13)".
std::string os_error_text(int err);

// Reads a whole regular file; a directory fails with the OS text ("Is a directory (os error 21)"),
// a FIFO, socket or device with "Not a regular file", never hanging or reading empty.
Result<std::string> read_file(const std::string& path);
// Reads a whole file as text; invalid UTF-8 fails with "stream did not contain valid UTF-8".
Result<std::string> read_text_file(const std::string& path);

// Whether the path's metadata can be read (symbolic links followed).
bool path_exists(const std::string& path);
bool is_directory(const std::string& path);
bool is_regular_file(const std::string& path);

// Creates a folder and its parents; an existing folder is fine.
Status create_folders(const std::string& path);

// The path with its extension replaced ("a/data.json" -> "a/data.json.tmp" for "json.tmp").
std::string with_extension(const std::string& path, std::string_view extension);

// The temporary file of an atomic write: the path with ".tmp" after its own extension.
std::string temp_path_for(const std::string& path);

// One plain write: creates or truncates the file and writes it whole. For scratch files only;
// every file of the user's (data, settings, backups, exports) is saved with write_file_atomic.
Status write_file(const std::string& path, std::string_view contents);

// Writes `contents` to the temporary file beside `path` (temp_path_for), syncs it, renames it
// over `path` and syncs the folder. On any failure answers the OS text and leaves the old file as it was; a
// temporary file left behind is written over by the next save.
Status write_file_atomic(const std::string& path, std::string_view contents);

// Takes the bytes of a file piece by piece, in order; answers the failure of writing a piece.
using ByteSink = std::function<Status(std::string_view)>;

// The same atomic write, for a file made piece by piece: `produce` hands every piece to the
// sink as it is made, so that a large file is never held whole in memory. A failure of
// `produce` (its own, or the sink's that it passes on) is answered, and the old file stays.
Status write_file_atomic_streamed(const std::string& path, const std::function<Status(const ByteSink&)>& produce);

// Joins two path pieces with one '/' ("a/" + "/b" -> "a/b"); an empty first piece gives the
// second unchanged.
std::string join_path(std::string_view a, std::string_view b);
// The path without its last component ("a/b.json" -> "a", "/a" -> "/", "b" -> "").
std::string parent_path(std::string_view path);
// The last component, trailing slashes ignored ("a/b/" -> "b"; "/" and ".." -> "").
std::string file_name(std::string_view path);

}  // namespace tv
