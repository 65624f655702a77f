// The files the export commands wrote in this run, and which of them may be opened.
// "open_export_file" launches a file with its default application; it opens only these, so a
// page that names any other path (injected content, a bug) cannot make the program launch
// scripts or documents it never wrote.
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "support/result.h"

namespace tv {

inline constexpr std::string_view kFileDoesNotExistText = "File does not exist: ";
inline constexpr std::string_view kNotAnExportedFileText = "Only exported PDF, HTML, CSV and JSON files can be opened: ";

class ExportRegistry {
 public:
  void remember(const std::string& path);
  bool contains(const std::string& path) const;

 private:
  // The absolute, normalised form: symbolic links resolved where the path exists.
  static std::string key(const std::string& path);

  mutable std::mutex mutex_;
  std::set<std::string> paths_;
};

// The absolute path under which an exported file is handed to the desktop: refuses a path
// holding a NUL character (check_no_nul), fails with "File does not exist: <path>" when the
// path cannot be examined, and refuses anything but a regular file ending in .pdf, .html, .csv
// or .json (a page must never make the program launch a script or a program).
Result<std::string> path_to_open(std::string_view path);

}  // namespace tv
