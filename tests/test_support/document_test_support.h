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

// A PNG of one colour written by libpng exactly as given: `samples` holds one value per channel
// (grey, grey and alpha, RGB or RGBA by its count) at `bit_depth` 8 or 16, and the file carries
// no gamma or colour chunk, as the logos the image codec writes (its metadata stripped) do not.
inline std::string png_of_samples(unsigned width, unsigned height, int bit_depth, const std::vector<unsigned>& samples) {
  static constexpr int kColourTypes[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                                         PNG_COLOR_TYPE_RGB_ALPHA};
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t size) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), size);
      },
      nullptr);
  png_set_IHDR(png, info, width, height, bit_depth, kColourTypes[samples.size() - 1], PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row;
  for (unsigned x = 0; x < width; ++x) {
    for (unsigned v : samples) {
      if (bit_depth == 16) row.push_back(static_cast<png_byte>(v >> 8));
      row.push_back(static_cast<png_byte>(v & 0xff));
    }
  }
  for (unsigned y = 0; y < height; ++y) png_write_row(png, row.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// The colour of the top-left pixel of the first image of a PDF file, as pdfimages extracts it
// (8-bit RGB; a grey image gives three equal values); empty when it has none.
inline std::vector<unsigned> first_image_pixel(const fs::path& pdf) {
  TempFolder out;
  if (run_tool({"pdfimages", "-png", pdf.string(), (out / "image").string()}).exit_code != 0) return {};
  const std::string bytes = read_bytes(out / "image-000.png");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
  image.format = PNG_FORMAT_RGB;
  std::string pixels(PNG_IMAGE_SIZE(image), '\0');
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  return {static_cast<unsigned char>(pixels[0]), static_cast<unsigned char>(pixels[1]),
          static_cast<unsigned char>(pixels[2])};
}

}  // namespace tv::documents_testing
