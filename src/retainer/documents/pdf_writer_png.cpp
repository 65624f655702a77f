// The logo's PNG decoding for the PDF writer: libpng's simplified reader, to 8-bit samples with
// the alpha plane apart, as libharu takes raw images and their soft masks.
#include <cstdint>

#include <png.h>

#include "retainer/documents/pdf_writer_private.h"

namespace tv::pdf_writer_detail {

namespace {

// Larger logos are not decoded: a small file whose header claims a huge size must not make
// the program allocate gigabytes.
constexpr std::uint64_t kMaxLogoPixels = 100'000'000;

}  // namespace

// libpng's simplified reader reports every fault of the file as an error; libharu's own PNG
// loader aborts the process on a damaged file, so it is never given one.
std::optional<DecodedPng> decode_png(std::string_view bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    png_image_free(&image);
    return std::nullopt;
  }
  // 16-bit samples without a gamma chunk are sRGB, as the image codec writes them, not linear
  // light (libpng's default), which would be brightened once more on the way to 8 bits.
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  if (image.width == 0 || image.height == 0 ||
      static_cast<std::uint64_t>(image.width) * image.height > kMaxLogoPixels) {
    png_image_free(&image);
    return std::nullopt;
  }
  DecodedPng out;
  out.width = image.width;
  out.height = image.height;
  out.grey = (image.format & PNG_FORMAT_FLAG_COLOR) == 0;
  const bool has_alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = (out.grey ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB) | (has_alpha ? PNG_FORMAT_FLAG_ALPHA : 0);
  std::string pixels(PNG_IMAGE_SIZE(image), '\0');
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  if (!has_alpha) {
    out.colour = std::move(pixels);
    return out;
  }
  const std::size_t channels = out.grey ? 1 : 3;
  const std::size_t count = static_cast<std::size_t>(out.width) * out.height;
  out.colour.resize(count * channels);
  out.alpha.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t c = 0; c < channels; ++c) out.colour[i * channels + c] = pixels[i * (channels + 1) + c];
    out.alpha[i] = pixels[i * (channels + 1) + channels];
  }
  return out;
}

}  // namespace tv::pdf_writer_detail
