// The image codec's image work over Magick++: reading a file's image list with the coder its
// extension names, never by sniffing its content or interpreting its name, and the images'
// compositing, resampling and PNG encoding. The codec's set-up, its formats and the texts of a file
// it cannot read are in image_codec_setup.cpp.
#include "retainer/branding/image_codec.h"

#include <algorithm>
#include <new>

#include <fmt/format.h>

#include "retainer/branding/image_codec_private.h"

namespace tv {

namespace {

// Runs one Magick++ step; its exceptions (and a failed allocation) become error texts.
template <class F>
auto guarded(F&& step) -> decltype(step()) {
  try {
    return step();
  } catch (const Magick::Exception& e) {
    return fail(image_codec_detail::magickpp_text(e));
  } catch (const std::bad_alloc&) {
    return fail("Not enough memory to process the image");
  } catch (const std::exception&) {
    // The library's own exception text (a class name, an internal function) means nothing to
    // the user.
    return fail(std::string(image_codec_detail::kNoImageText));
  }
}

// A warning that the data is damaged (a truncated JPEG decodes with a grey tail) counts as a
// failure of a decode: only the whole image may be used.
bool is_failure(const MagickCore::ExceptionInfo& ex, bool decoding) {
  if (ex.severity >= MagickCore::ErrorException) return true;
  return decoding && ex.severity == MagickCore::CorruptImageWarning;
}

struct ImageListDeleter {
  void operator()(MagickCore::Image* list) const { MagickCore::DestroyImageList(list); }
};
using ImageList = std::unique_ptr<MagickCore::Image, ImageListDeleter>;

struct ImageInfoDeleter {
  void operator()(MagickCore::ImageInfo* info) const { MagickCore::DestroyImageInfo(info); }
};
struct ExceptionDeleter {
  void operator()(MagickCore::ExceptionInfo* ex) const { MagickCore::DestroyExceptionInfo(ex); }
};

// Reads the image list of a file's bytes with exactly the coder of `format`; with `ping`
// only the headers.
Result<ImageList> read_list(std::string_view bytes, ImageFormat format, bool ping) {
  start_image_codec();
  if (bytes.empty()) return fail(image_codec_detail::kEmptyFileText);
  std::unique_ptr<MagickCore::ImageInfo, ImageInfoDeleter> info(MagickCore::AcquireImageInfo());
  std::unique_ptr<MagickCore::ExceptionInfo, ExceptionDeleter> ex(MagickCore::AcquireExceptionInfo());
  // The coder is named outright and the file name stays empty, so neither the content nor a
  // name like "x[0]" or "msl:x" can choose another coder or frame.
  MagickCore::CopyMagickString(info->magick, image_codec_detail::facts_of(format).coder, MaxTextExtent);
  info->filename[0] = '\0';
  if (format != ImageFormat::Ico) {
    // Only the first frame of an animation is used; the rest is never decoded.
    info->scene = 0;
    info->number_scenes = 1;
  }
  ImageList list(ping ? MagickCore::PingBlob(info.get(), bytes.data(), bytes.size(), ex.get())
                      : MagickCore::BlobToImage(info.get(), bytes.data(), bytes.size(), ex.get()));
  if (is_failure(*ex, !ping)) return fail(image_codec_detail::unreadable_text(bytes, format, ex->severity));
  // Coders also leave their errors on the image itself ("Not a JPEG file" comes back as an
  // empty image with the error attached), and some return no image at all for a cut file.
  for (MagickCore::Image* image = list.get(); image != nullptr; image = image->next) {
    if (is_failure(image->exception, !ping)) {
      return fail(image_codec_detail::unreadable_text(bytes, format, image->exception.severity));
    }
  }
  if (!list) return fail(image_codec_detail::unreadable_text(bytes, format, MagickCore::UndefinedException));
  return list;
}

// The image of a list that the program uses: the largest entry of an icon (first on a tie),
// else the first frame.
MagickCore::Image* chosen_image(MagickCore::Image* list, ImageFormat format) {
  MagickCore::Image* best = list;
  if (format != ImageFormat::Ico) return best;
  for (MagickCore::Image* image = list; image != nullptr; image = image->next) {
    if (image->columns * image->rows > best->columns * best->rows) best = image;
  }
  return best;
}

// The size of a read image; a coder that read no pixels leaves one side 0, as for a damaged file.
Result<ImageSize> size_of(const MagickCore::Image* image, std::string_view bytes, ImageFormat format) {
  if (image->columns == 0 || image->rows == 0 || image->columns > UINT32_MAX || image->rows > UINT32_MAX) {
    return fail(image_codec_detail::unreadable_text(bytes, format, MagickCore::UndefinedException));
  }
  return ImageSize{static_cast<std::uint32_t>(image->columns), static_cast<std::uint32_t>(image->rows)};
}

PngColour colour_of(const MagickCore::Image* image) {
  PngColour c;
  c.grey = image->colorspace == MagickCore::GRAYColorspace || image->colorspace == MagickCore::LinearGRAYColorspace;
  c.alpha = image->matte != MagickCore::MagickFalse;
  c.sixteen_bit = image->depth > 8;
  return c;
}

RasterImage wrap(Magick::Image image, PngColour colour) {
  image.quiet(true);
  return RasterImage(std::make_unique<RasterImage::Impl>(RasterImage::Impl{std::move(image), colour}));
}

constexpr PngColour kRgba8{false, true, false};

}  // namespace

// ---- images ---------------------------------------------------------------------------------

RasterImage::RasterImage() : impl_(std::make_unique<Impl>()) {}
RasterImage::~RasterImage() = default;
RasterImage::RasterImage(const RasterImage& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}
RasterImage& RasterImage::operator=(const RasterImage& other) {
  if (this != &other) impl_ = std::make_unique<Impl>(*other.impl_);
  return *this;
}
RasterImage::RasterImage(RasterImage&&) noexcept = default;
RasterImage& RasterImage::operator=(RasterImage&&) noexcept = default;
RasterImage::RasterImage(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ImageSize RasterImage::size() const {
  return ImageSize{static_cast<std::uint32_t>(impl_->image.columns()),
                   static_cast<std::uint32_t>(impl_->image.rows())};
}

PngColour RasterImage::colour() const { return impl_->colour; }

Result<ImageHeader> read_image_header(std::string_view bytes, ImageFormat format) {
  auto list = read_list(bytes, format, true);
  if (!list) return list.take_error();
  auto size = size_of(chosen_image(list->get(), format), bytes, format);
  if (!size) return size.take_error();
  ImageHeader header{*size};
  std::uint64_t largest_passing_copy = 0;
  for (const MagickCore::Image* image = list->get(); image != nullptr; image = image->next) {
    const std::uint64_t pixels = std::uint64_t{image->columns} * image->rows;
    // A palette image (and a CMYK one) holds an index beside each pixel. A coder that finds
    // the palette only while reading holds the direct form too until it has moved over.
    const bool indexed = image->storage_class == MagickCore::PseudoClass || image->colorspace == MagickCore::CMYKColorspace;
    header.decoded_bytes += direct_pixel_bytes(pixels) + (indexed ? pixels * sizeof(MagickCore::IndexPacket) : 0);
    if (indexed) largest_passing_copy = std::max(largest_passing_copy, direct_pixel_bytes(pixels));
  }
  header.decoding_peak_bytes = header.decoded_bytes + largest_passing_copy;
  return header;
}

Result<ImageSize> read_image_size(std::string_view bytes, ImageFormat format) {
  auto header = read_image_header(bytes, format);
  if (!header) return header.take_error();
  return header->size;
}

Result<RasterImage> decode_image(std::string_view bytes, ImageFormat format) {
  auto list = read_list(bytes, format, false);
  if (!list) return list.take_error();
  MagickCore::Image* chosen = chosen_image(list->get(), format);
  if (auto size = size_of(chosen, bytes, format); !size) return size.take_error();
  const PngColour colour = colour_of(chosen);
  // The chosen image is taken out of its list, not copied, and the rest of the list freed at
  // once: a large image is never held twice.
  MagickCore::Image* rest = chosen;
  (void)list->release();
  MagickCore::Image* single = MagickCore::RemoveImageFromList(&rest);
  ImageList others(rest == nullptr ? nullptr : MagickCore::GetFirstImageInList(rest));
  others.reset();
  return guarded([&]() -> Result<RasterImage> { return wrap(Magick::Image(single), colour); });
}

Result<RasterImage> transparent_canvas(std::uint32_t width, std::uint32_t height) {
  start_image_codec();
  return guarded([&]() -> Result<RasterImage> {
    std::unique_ptr<MagickCore::ImageInfo, ImageInfoDeleter> info(MagickCore::AcquireImageInfo());
    ImageList image(MagickCore::AcquireImage(info.get()));
    if (!image) return fail("Not enough memory to process the image");
    if (!MagickCore::SetImageExtent(image.get(), width, height)) {
      return fail(image_codec_detail::exception_text(image->exception));
    }
    image->depth = 8;
    image->background_color.red = 0;
    image->background_color.green = 0;
    image->background_color.blue = 0;
    using MagickCore::Quantum;  // for the library's macro
    image->background_color.opacity = TransparentOpacity;
    if (!MagickCore::SetImageBackgroundColor(image.get())) {
      return fail(image_codec_detail::exception_text(image->exception));
    }
    return wrap(Magick::Image(image.release()), kRgba8);
  });
}

namespace {

Magick::Image rgba8_of(const RasterImage& image) {
  Magick::Image rgba = image.impl().image;
  rgba.quiet(true);
  rgba.colorSpace(MagickCore::sRGBColorspace);
  rgba.matte(true);
  rgba.depth(8);
  return rgba;
}

}  // namespace

Result<RasterImage> to_rgba8(const RasterImage& image) {
  return guarded([&]() -> Result<RasterImage> { return wrap(rgba8_of(image), kRgba8); });
}

Status overlay(RasterImage& canvas, const RasterImage& image, std::uint32_t x, std::uint32_t y) {
  return guarded([&]() -> Status {
    canvas.impl().image.composite(rgba8_of(image), static_cast<ssize_t>(x), static_cast<ssize_t>(y),
                                  MagickCore::OverCompositeOp);
    return {};
  });
}

namespace {

Result<RasterImage> resized(const RasterImage& image, std::uint32_t width, std::uint32_t height,
                            MagickCore::FilterTypes filter) {
  return guarded([&]() -> Result<RasterImage> {
    Magick::Image out = image.impl().image;
    out.quiet(true);
    out.filterType(filter);
    Magick::Geometry exact(width, height);
    exact.aspect(true);  // exactly this size, whatever the aspect ratio
    out.resize(exact);
    if (out.columns() != width || out.rows() != height) {
      return fail(fmt::format("The image could not be resized to {}x{}", width, height));
    }
    return wrap(std::move(out), image.colour());
  });
}

}  // namespace

Result<RasterImage> resize_lanczos3(const RasterImage& image, std::uint32_t width, std::uint32_t height) {
  // The library's Lanczos is the three-lobe windowed sinc.
  return resized(image, width, height, MagickCore::LanczosFilter);
}

Result<RasterImage> resize_box(const RasterImage& image, std::uint32_t width, std::uint32_t height) {
  return resized(image, width, height, MagickCore::BoxFilter);
}

Result<RasterImage> reduce_by_area(const RasterImage& image, std::uint32_t width, std::uint32_t height) {
  return guarded([&]() -> Result<RasterImage> {
    std::unique_ptr<MagickCore::ExceptionInfo, ExceptionDeleter> ex(MagickCore::AcquireExceptionInfo());
    MagickCore::Image* scaled = MagickCore::ScaleImage(image.impl().image.constImage(), width, height, ex.get());
    if (scaled == nullptr || is_failure(*ex, false)) {
      if (scaled != nullptr) MagickCore::DestroyImage(scaled);
      return fail(image_codec_detail::exception_text(*ex));
    }
    return wrap(Magick::Image(scaled), image.colour());
  });
}

Result<std::string> encode_png(const RasterImage& image, PngColour colour) {
  return guarded([&]() -> Result<std::string> {
    Magick::Image out = image.impl().image;
    out.quiet(true);
    out.strip();
    out.colorSpace(colour.grey ? MagickCore::GRAYColorspace : MagickCore::sRGBColorspace);
    out.matte(colour.alpha);
    out.depth(colour.sixteen_bit ? 16 : 8);
    // PNG colour types: 0 grey, 2 RGB, 4 grey and alpha, 6 RGBA.
    const int type = (colour.grey ? 0 : 2) + (colour.alpha ? 4 : 0);
    out.defineValue("png", "color-type", fmt::format("{}", type));
    out.defineValue("png", "bit-depth", colour.sixteen_bit ? "16" : "8");
    out.defineValue("png", "exclude-chunks", "date,time");
    out.magick("PNG");
    Magick::Blob blob;
    out.write(&blob);
    if (blob.length() == 0) return fail("The PNG image could not be written");
    return std::string(static_cast<const char*>(blob.data()), blob.length());
  });
}

}  // namespace tv
