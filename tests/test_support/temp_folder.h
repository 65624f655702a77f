// A fresh temporary folder for one test, removed with everything in it at the end.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "test_support/file_bytes.h"

namespace tv::testing {

class TempFolder {
 public:
  // `mode` is the folder's own permissions: a test whose child process runs as another user
  // opens it to others.
  explicit TempFolder(std::filesystem::perms mode = std::filesystem::perms::owner_all) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tallyvane-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("no temporary folder for the test");
      std::abort();
    }
    path_ = std::filesystem::canonical(pattern);  // the path the program resolves, links and all
    std::filesystem::permissions(path_, mode);
  }
  // Folders a test made read-only are opened again first (never what a link points to), so
  // that everything goes.
  ~TempFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (fs::recursive_directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code ignored;
      if (fs::is_directory(it->symlink_status(ignored))) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
      }
    }
    fs::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view relative) const { return path_ / relative; }

  // Writes a file at `relative`, making its folders; answers its path.
  std::string write(std::string_view relative, std::string_view bytes) const {
    const std::filesystem::path file = path_ / relative;
    write_bytes(file, bytes);
    return file.string();
  }

 private:
  std::filesystem::path path_;
};

}  // namespace tv::testing
