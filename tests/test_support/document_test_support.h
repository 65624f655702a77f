// Helpers of the invoice document tests: a private folder per test, file bytes, the golden
// files of the documents, and running the PDF tools of poppler-utils on a written file.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/file_bytes.h"
#include "test_support/temp_folder.h"

namespace tv::documents_testing {

namespace fs = std::filesystem;

using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

inline fs::path golden_path(const std::string& name) {
  return fs::path(TALLYVANE_TEST_DATA) / "golden" / "documents" / name;
}

// Compares with a golden file; with TALLYVANE_UPDATE_GOLDEN=1 in the environment the golden
// file is written instead, to review the difference in version control.
inline void expect_golden(const std::string& name, const std::string& actual) {
  if (const char* update = std::getenv("TALLYVANE_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    write_bytes(golden_path(name), actual);
    return;
  }
  EXPECT_EQ(actual, read_bytes(golden_path(name))) << "golden file " << name;
}

struct ToolRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs a program (found on PATH) with its arguments, no shell. Anything the program writes to
// standard error fails the test: poppler only writes there when it finds a fault in the file.
inline ToolRun run_tool(const std::vector<std::string>& argv) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return {};
  std::FILE* errors = std::tmpfile();
  if (!errors) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipe_fds[1], 1);
    ::dup2(::fileno(errors), 2);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  ToolRun run;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(pipe_fds[0], buf, sizeof buf)) > 0) run.out.append(buf, static_cast<std::size_t>(n));
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::rewind(errors);
  std::size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, errors)) > 0) run.err.append(buf, got);
  std::fclose(errors);
  std::string command;
  for (const auto& a : argv) command += (command.empty() ? "" : " ") + a;
  EXPECT_EQ(run.err, "") << command;
  return run;
}

}  // namespace tv::documents_testing

#include <png.h>

namespace tv::documents_testing {

// A PNG file of the given size, every pixel the same colour; with alpha it is RGBA, else RGB.
inline std::string make_png(unsigned width, unsigned height, bool alpha) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  std::string pixels(PNG_IMAGE_SIZE(image), '\0');
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<char>(i % (alpha ? 4 : 3) == 3 ? 0x80 : 0x40);
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

}  // namespace tv::documents_testing
