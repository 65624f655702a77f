// The one door to the image codec library (Magick++): reading the size of an image and decoding
// it with the coder its file name names, compositing, resampling and PNG encoding. Every
// codec exception is caught here: a file that cannot be read comes back as this program's text
// of what is wrong with it and what to do, a later step's failure as the library's own text.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "support/result.h"

namespace tv {

// Starts the codec library once per process: the program's own resource limits (kCodecLimits),
// and every coder other than those of ImageFormat unregistered for good. Each function below
// calls it; callers need not.
void start_image_codec();

// The codec's resource limits, set at start so that every machine decides alike what can be
// read and prepared. A system policy can only lower a limit, never raise it, so these are at or
// below the policies the common distributions ship (memory 256 MiB, map 512 MiB, disk 1 GiB,
// area 128 megapixels, sides of 16000 pixels).
struct CodecLimits {
  std::uint64_t memory;       // bytes of pixels held in memory
  std::uint64_t map;          // bytes of pixels held in files mapped into memory
  std::uint64_t disk;         // bytes of pixels held anywhere but memory
  std::uint64_t area;         // pixels of one image held in memory
  std::uint64_t width;        // pixels
  std::uint64_t height;       // pixels
  std::uint64_t list_length;  // images of one file (the entries of an icon)
};
inline constexpr CodecLimits kCodecLimits = {
    std::uint64_t{256} << 20, std::uint64_t{512} << 20, std::uint64_t{1} << 30, 128'000'000, 16000, 16000, 4096};

// The most that the pixels of all images may take at once while a logo is decoded and prepared:
// the codec's disk limit as it stands (a stricter system policy lowers it), since images too
// large for memory are held on disk.
std::uint64_t codec_working_space();

// The codec's limits count the pixels of every image of the process together. Work that holds
// images (a logo decoded, and what is made from it) holds this turn for as long as it holds them,
// so that each has the whole of the limits and a file gets the same answer however many are read
// at once: two side by side would be refused what either alone is given.
std::unique_lock<std::mutex> take_codec_turn();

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
// whose header claims a huge size can never make the program allocate gigabytes. The side is
// the codec's own limit, so the guard and the codec agree.
inline constexpr std::uint32_t kMaxImageSide = 16000;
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

// What the header tells of an image before it is decoded.
struct ImageHeader {
  // For an ICO its largest entry, the one decode_image uses.
  ImageSize size;
  // The bytes the decoded pixels take in the codec: of every entry of an icon (all are
  // decoded), of the first frame otherwise.
  std::uint64_t decoded_bytes = 0;
  // The most they take at one moment while decoding: a coder that turns an image into a
  // palette one (grey PNG and JPEG) holds both forms of it for a moment.
  std::uint64_t decoding_peak_bytes = 0;
};

// The bytes that `pixels` pixels of direct colour take in the codec.
std::uint64_t direct_pixel_bytes(std::uint64_t pixels);

// Reads only the headers of the image held in `bytes`, decoded as `format`.
Result<ImageHeader> read_image_header(std::string_view bytes, ImageFormat format);
// The size alone (read_image_header's `size`).
Result<ImageSize> read_image_size(std::string_view bytes, ImageFormat format);
// Decodes the whole image (the first frame of an animation, the largest entry of an icon).
Result<RasterImage> decode_image(std::string_view bytes, ImageFormat format);

// A new 8-bit RGBA image of width x height, every channel 0 (transparent black).
Result<RasterImage> transparent_canvas(std::uint32_t width, std::uint32_t height);
// The image converted to 8-bit RGBA, as overlay composites it.
Result<RasterImage> to_rgba8(const RasterImage& image);
// Composites `image`, converted to 8-bit RGBA, onto `canvas` with its top-left corner at
// (x, y), by source-over alpha compositing.
Status overlay(RasterImage& canvas, const RasterImage& image, std::uint32_t x, std::uint32_t y);
// Exactly width x height, with the Lanczos filter of radius 3.
Result<RasterImage> resize_lanczos3(const RasterImage& image, std::uint32_t width, std::uint32_t height);
// Exactly width x height, by area-averaging (box) resampling.
Result<RasterImage> resize_box(const RasterImage& image, std::uint32_t width, std::uint32_t height);
// Exactly width x height (no larger than the image), each output pixel the average of the input
// pixels it covers, in one pass over the image's rows in order: the way to make a large image
// small when its pixels are held on disk.
Result<RasterImage> reduce_by_area(const RasterImage& image, std::uint32_t width, std::uint32_t height);

// The PNG file of an image in the given colour type, without metadata chunks.
Result<std::string> encode_png(const RasterImage& image, PngColour colour);

}  // namespace tv
