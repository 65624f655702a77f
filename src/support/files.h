// File operations worded as the operating system words its errors
// ("No such file or directory (os error 2)"). Every save of a user file goes through
// write_file_atomic.
#pragma once

#include <string>
#include <string_view>

#include "support/result.h"

namespace tv {

// The OS text of an errno value with its number: "Permission denied (os error 13)".
std::string os_error_text(int err);

// Reads a whole regular file; a directory or a FIFO fails instead of hanging or reading empty.
Result<std::string> read_file(const std::string& path);
// Reads a whole file as text; invalid UTF-8 fails with "stream did not contain valid UTF-8".
Result<std::string> read_text_file(const std::string& path);

bool path_exists(const std::string& path);
bool is_directory(const std::string& path);
bool is_regular_file(const std::string& path);

// Creates a folder and its parents; an existing folder is fine.
Status create_folders(const std::string& path);

// The path with its extension replaced ("a/data.json" -> "a/data.json.tmp" for "json.tmp").
std::string with_extension(const std::string& path, std::string_view extension);

// Writes `contents` to "<path with extension json.tmp>", syncs it, renames it over `path` and
// syncs the folder. On any failure answers the OS text and leaves the old file as it was.
Status write_file_atomic(const std::string& path, std::string_view contents);

// Joins two path pieces with one '/'.
std::string join_path(std::string_view a, std::string_view b);
std::string parent_path(std::string_view path);
std::string file_name(std::string_view path);

}  // namespace tv
