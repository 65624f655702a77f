// A 100-megapixel logo (10000 x 10000 RGB PNG): preparing the icon and the invoice logo from it,
// as the settings save does, beside decoding it alone. Its pixels do not fit the codec's memory,
// so both go through its disk; preparing reads them there once more.
#include <benchmark/benchmark.h>

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ledger_fixture.h"
#include "retainer/branding/branding.h"
#include "retainer/branding/image_codec.h"
#include "support/files.h"

namespace {

constexpr std::uint32_t kSide = 10000;

// Written with libpng row by row: the codec itself would hold the whole image to encode it.
std::string write_large_logo() {
  const std::string path = tv::bench::bench_path("large-logo.png");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return {};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return {};
  }
  png_init_io(png, file);
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(std::size_t{kSide} * 3);
  for (std::uint32_t y = 0; y < kSide; ++y) {
    // Gradients with a fine pattern over them, so that the file is not all one run.
    for (std::uint32_t x = 0; x < kSide; ++x) {
      row[3 * x] = static_cast<png_byte>(x * 255 / kSide);
      row[3 * x + 1] = static_cast<png_byte>(y * 255 / kSide);
      row[3 * x + 2] = static_cast<png_byte>((x ^ y) & 0xff);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 ? path : std::string{};
}

const std::string& large_logo() {
  static const std::string path = write_large_logo();
  return path;
}

void BM_DecodeLogo(benchmark::State& state) {
  if (large_logo().empty()) return state.SkipWithError("could not write the logo");
  auto bytes = tv::read_file(large_logo(), tv::kMaxImageFileBytes);
  if (!bytes) return state.SkipWithError(bytes.error().c_str());
  for (auto _ : state) {
    auto decoded = tv::decode_image(*bytes, tv::ImageFormat::Png);
    if (!decoded) return state.SkipWithError(decoded.error().c_str());
    benchmark::DoNotOptimize(decoded);
  }
}
// A run takes tens of seconds: one run a repetition.
BENCHMARK(BM_DecodeLogo)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond)->UseRealTime();

void BM_PrepareLogo(benchmark::State& state) {
  if (large_logo().empty()) return state.SkipWithError("could not write the logo");
  for (auto _ : state) {
    auto prepared = tv::validate_and_prepare_branding(large_logo(), true);
    if (!prepared) return state.SkipWithError(prepared.error().c_str());
    if (!prepared->validation.ok) return state.SkipWithError("the logo was refused");
  }
}
BENCHMARK(BM_PrepareLogo)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
