// The files the export commands wrote in this run. "open_export_file" launches a file with its
// default application; it opens only these, so a page that names any other path (injected
// content, a bug) cannot make the program launch scripts or documents it never wrote.
#pragma once

#include <mutex>
#include <set>
#include <string>

namespace tv {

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

}  // namespace tv
