// A sparse file that claims a huge size at no cost in space, for the size bounds of the readers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace tv::testing {

// Makes `path` a sparse file of 2 TiB, or of the largest smaller size the file system takes
// (16 GiB, then `smallest`: a test of a bound above 1 GiB asks for more); answers its size, 0
// when none could be made.
inline std::uintmax_t make_sparse_file(const std::filesystem::path& path,
                                       std::uintmax_t smallest = std::uintmax_t{1} << 30) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream{path, std::ios::binary | std::ios::trunc};
  for (std::uintmax_t size : {std::uintmax_t{2} << 40, std::uintmax_t{16} << 30, smallest}) {
    std::error_code ec;
    std::filesystem::resize_file(path, size, ec);
    if (!ec) return size;
  }
  return 0;
}

}  // namespace tv::testing
