// The one door to the image codec library (Magick++): reading the size of an image and decoding
// it with the coder its file name names, compositing, resampling and PNG encoding. Every
// codec exception is caught here and comes back as the library's own error text.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "support/result.h"

namespace tv {

// Starts the codec library once per process: its resource limits, and every coder other than
// those of ImageFormat unregistered for good. Each function below calls it; callers need not.
void start_image_codec();

// The largest image file (a logo) that is read; a large photograph is some tens of MB.
inline constexpr std::uint64_t kMaxImageFileBytes = std::uint64_t{256} << 20;

// The image formats a user's file may be read as. Nothing else is ever decoded.
enum class ImageFormat { Png, Jpeg, Gif, WebP, Bmp, Ico };

// The format named by the file name's extension, compared without regard to case ("png" and
// "apng", "jpg", "jpeg" and "jfif", "gif", "webp", "bmp", "ico"); nothing for any other name.
std::optional<ImageFormat> image_format_from_path(std::string_view path);
// "Png", "Jpeg", "Gif", "WebP", "Bmp", "Ico".
std::string_view image_format_name(ImageFormat format);

// The text of a path whose extension names no readable format.
std::string unknown_format_text(std::string_view path);

struct ImageSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The size guard: larger images are refused before anything is decoded, so that a small file
// whose header claims a huge size can never make the program allocate gigabytes.
inline constexpr std::uint32_t kMaxImageSide = 16384;
inline constexpr std::uint64_t kMaxImagePixels = 100'000'000;
// The error text of the size guard, or nothing when the size is within it.
std::optional<std::string> image_size_refusal(ImageSize size);

// The colour type a PNG is written in.
struct PngColour {
  bool grey = false;
  bool alpha = true;
  bool sixteen_bit = false;
};

// A decoded raster image. Copies share pixels until one of them is changed.
class RasterImage {
 public:
  RasterImage();
  ~RasterImage();
  RasterImage(const RasterImage&);
  RasterImage& operator=(const RasterImage&);
  RasterImage(RasterImage&&) noexcept;
  RasterImage& operator=(RasterImage&&) noexcept;

  ImageSize size() const;
  // The colour type the image was decoded in (for an ICO, that of its chosen entry).
  PngColour colour() const;

  struct Impl;
  explicit RasterImage(std::unique_ptr<Impl> impl);
  Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// Reads only the header: the size of the image held in `bytes`, decoded as `format`. For an
// ICO this is its largest entry, the one decode_image decodes.
Result<ImageSize> read_image_size(std::string_view bytes, ImageFormat format);
// Decodes the whole image (the first frame of an animation, the largest entry of an icon).
Result<RasterImage> decode_image(std::string_view bytes, ImageFormat format);

// A new 8-bit RGBA image of width x height, every channel 0 (transparent black).
Result<RasterImage> transparent_canvas(std::uint32_t width, std::uint32_t height);
// Composites `image`, converted to 8-bit RGBA, onto `canvas` with its top-left corner at
// (x, y), by source-over alpha compositing.
Status overlay(RasterImage& canvas, const RasterImage& image, std::uint32_t x, std::uint32_t y);
// Exactly width x height, with the Lanczos filter of radius 3.
Result<RasterImage> resize_lanczos3(const RasterImage& image, std::uint32_t width, std::uint32_t height);
// Exactly width x height, by area-averaging (box) resampling.
Result<RasterImage> resize_box(const RasterImage& image, std::uint32_t width, std::uint32_t height);

// The PNG file of an image in the given colour type, without metadata chunks.
Result<std::string> encode_png(const RasterImage& image, PngColour colour);

}  // namespace tv
