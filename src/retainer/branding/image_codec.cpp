// The image codec over Magick++. A user's file is always decoded from memory with the coder its
// extension names, never by sniffing its content or interpreting its name, and only the six
// coders of ImageFormat stay registered in the process: no vector, script, text or URL coder
// (and so no delegate program) can run on a file, whatever it holds. A file the codec cannot
// read is told in this program's words: the codec's own ("improper image header", "zero-length
// blob not permitted") say nothing to the user of what is wrong or what to do.
#include "retainer/branding/image_codec.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <new>

#include <Magick++.h>
#include <fmt/format.h>

#include "support/text.h"

namespace tv {

struct RasterImage::Impl {
  Magick::Image image;
  PngColour colour;
};

namespace {

constexpr std::string_view kNoImageText =
    "The image could not be read: its data is damaged or incomplete, or it is too large";

// Why a file could not be read as the image its name says, and what to do.
constexpr const char* kEmptyFileText =
    "The file is empty (0 bytes). Choose the image file of your logo (PNG, JPEG, GIF, WebP, BMP or ICO).";
constexpr const char* kOtherFormatText =
    "The file holds a {} image, not a {} one as its name says. Rename it to end in .{}, or choose another file.";
constexpr const char* kNotThisFormatText =
    "The file is not a {} image, though its name says so. Save your logo as a PNG or JPEG file and choose that.";
constexpr const char* kDamagedText =
    "The {} image is damaged or incomplete: the file ends or breaks off before its picture does (a download or "
    "copy that stopped early leaves such a file). Save or download your logo again, or choose another file.";
constexpr const char* kBeyondLimitsText =
    "The image is too large to read: its pixels need more memory and disk space than Tallyvane gives images. "
    "Save a smaller copy of your logo and choose that.";
constexpr const char* kNoMemoryText =
    "Not enough memory to read the image. Close other programs and try again, or choose a smaller copy of your logo.";

// The coders that stay registered; the ICO coder reads the PNG entries of an icon with the
// PNG coder itself.
constexpr std::array<const char*, 6> kKeptCoders = {"PNG", "JPEG", "GIF", "WEBP", "BMP", "ICO"};

// Loads every coder module once so that it can be unregistered: a coder unregistered after
// its module was loaded is never registered again, while one never loaded would be loaded on
// first use by name.
void keep_only_image_coders() {
  MagickCore::ExceptionInfo* ex = MagickCore::AcquireExceptionInfo();
  std::size_t count = 0;
  char** names = MagickCore::GetMagickList("*", &count, ex);
  for (std::size_t i = 0; names != nullptr && i < count; ++i) {
    const std::string_view name = names[i];
    const bool kept = std::any_of(kKeptCoders.begin(), kKeptCoders.end(),
                                  [&](const char* k) { return name == k; });
    if (!kept) MagickCore::UnregisterMagickInfo(names[i]);
    MagickCore::RelinquishMagickMemory(names[i]);
  }
  if (names != nullptr) MagickCore::RelinquishMagickMemory(names);
  MagickCore::DestroyExceptionInfo(ex);
}

}  // namespace

void start_image_codec() {
  static std::once_flag once;
  std::call_once(once, [] {
    Magick::InitializeMagick(nullptr);
    // The program's own limits, not the machine's: what a logo may be, and where its pixels go
    // (memory, a mapped file, a disk file), is decided alike everywhere. The sides also back up
    // the size guard: a header that claims a huge size fails in the coder instead of reserving
    // the pixels.
    Magick::ResourceLimits::memory(kCodecLimits.memory);
    Magick::ResourceLimits::map(kCodecLimits.map);
    Magick::ResourceLimits::disk(kCodecLimits.disk);
    Magick::ResourceLimits::area(kCodecLimits.area);
    Magick::ResourceLimits::width(kCodecLimits.width);
    Magick::ResourceLimits::height(kCodecLimits.height);
    Magick::ResourceLimits::listLength(kCodecLimits.list_length);
    keep_only_image_coders();
  });
}

std::uint64_t codec_working_space() {
  start_image_codec();
  return Magick::ResourceLimits::disk();
}

std::uint64_t direct_pixel_bytes(std::uint64_t pixels) { return pixels * sizeof(MagickCore::PixelPacket); }

namespace {

// What the program knows of each format: its coder, its name in a sentence and the extension a
// file of it has.
struct FormatFacts {
  const char* coder;
  const char* name;
  const char* extension;
};

FormatFacts facts_of(ImageFormat format) {
  switch (format) {
    case ImageFormat::Png: return {"PNG", "PNG", "png"};
    case ImageFormat::Jpeg: return {"JPEG", "JPEG", "jpg"};
    case ImageFormat::Gif: return {"GIF", "GIF", "gif"};
    case ImageFormat::WebP: return {"WEBP", "WebP", "webp"};
    case ImageFormat::Bmp: return {"BMP", "BMP", "bmp"};
    case ImageFormat::Ico: return {"ICO", "ICO", "ico"};
  }
  return {"", "", ""};
}

constexpr ImageFormat kFormats[] = {ImageFormat::Png,  ImageFormat::Jpeg, ImageFormat::Gif,
                                    ImageFormat::WebP, ImageFormat::Bmp,  ImageFormat::Ico};

// Whether the bytes begin as a file of the format does. With `whole` the signature must be there
// in full; without, a file cut inside it still counts. Only used to word a failure: the bytes
// are always decoded by the coder of the file's name.
bool begins_as(std::string_view bytes, ImageFormat format, bool whole) {
  const auto starts = [&](std::string_view magic, std::size_t at = 0) {
    if (bytes.size() <= at) return !whole;
    const std::string_view part = bytes.substr(at, magic.size());
    return part.size() == magic.size() ? part == magic : !whole && magic.substr(0, part.size()) == part;
  };
  using namespace std::string_view_literals;
  switch (format) {
    case ImageFormat::Png: return starts("\x89PNG\r\n\x1a\n"sv);
    case ImageFormat::Jpeg: return starts("\xFF\xD8\xFF"sv);
    case ImageFormat::Gif: return starts("GIF87a"sv) || starts("GIF89a"sv);
    case ImageFormat::WebP: return starts("RIFF"sv) && starts("WEBP"sv, 8);
    case ImageFormat::Bmp: return starts("BM"sv);
    case ImageFormat::Ico: return starts("\0\0\1\0"sv);
  }
  return false;
}

// What is wrong with a file the coder of `format` could not read, and what to do, in this
// program's words.
std::string unreadable_text(std::string_view bytes, ImageFormat format, MagickCore::ExceptionType severity) {
  if (bytes.empty()) return kEmptyFileText;
  if (severity == MagickCore::ResourceLimitError || severity == MagickCore::ResourceLimitFatalError ||
      severity == MagickCore::CacheError || severity == MagickCore::CacheFatalError) {
    return kBeyondLimitsText;
  }
  if (begins_as(bytes, format, false)) return fmt::format(kDamagedText, facts_of(format).name);
  for (ImageFormat other : kFormats) {
    if (other != format && begins_as(bytes, other, true)) {
      return fmt::format(kOtherFormatText, facts_of(other).name, facts_of(format).name, facts_of(other).extension);
    }
  }
  return fmt::format(kNotThisFormatText, facts_of(format).name);
}

// The library's text without the source location and the (always empty) file name it adds:
// "improper image header `' @ error/png.c/ReadPNGImage/4115" -> "improper image header".
std::string clean_codec_text(std::string text) {
  if (auto at = text.rfind(" @ "); at != std::string::npos) text.erase(at);
  if (!text.empty() && text.back() == '\'') {
    if (auto quote = text.rfind(" `"); quote != std::string::npos) text.erase(quote);
  }
  return text;
}

std::string exception_text(const MagickCore::ExceptionInfo& ex) {
  std::string text = clean_codec_text(ex.reason != nullptr ? ex.reason : "");
  std::string detail = clean_codec_text(ex.description != nullptr ? ex.description : "");
  if (!detail.empty()) text += text.empty() ? detail : " (" + detail + ")";
  return text.empty() ? std::string(kNoImageText) : text;
}

// Magick++ words its exceptions "<client>: reason (description)".
std::string magickpp_text(const Magick::Exception& e) {
  std::string text = e.what();
  const std::string client = std::string(MagickCore::GetClientName()) + ": ";
  if (text.rfind(client, 0) == 0) text.erase(0, client.size());
  if (auto open = text.find(" ("); open != std::string::npos && !text.empty() && text.back() == ')') {
    std::string reason = clean_codec_text(text.substr(0, open));
    std::string detail = clean_codec_text(text.substr(open + 2, text.size() - open - 3));
    return detail.empty() ? reason : reason + " (" + detail + ")";
  }
  return clean_codec_text(text);
}

// Runs one Magick++ step; its exceptions (and a failed allocation) become error texts.
template <class F>
auto guarded(F&& step) -> decltype(step()) {
  try {
    return step();
  } catch (const Magick::Exception& e) {
    return fail(magickpp_text(e));
  } catch (const std::bad_alloc&) {
    return fail("Not enough memory to process the image");
  } catch (const std::exception&) {
    // The library's own exception text (a class name, an internal function) means nothing to
    // the user.
    return fail(std::string(kNoImageText));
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
  if (bytes.empty()) return fail(kEmptyFileText);
  std::unique_ptr<MagickCore::ImageInfo, ImageInfoDeleter> info(MagickCore::AcquireImageInfo());
  std::unique_ptr<MagickCore::ExceptionInfo, ExceptionDeleter> ex(MagickCore::AcquireExceptionInfo());
  // The coder is named outright and the file name stays empty, so neither the content nor a
  // name like "x[0]" or "msl:x" can choose another coder or frame.
  MagickCore::CopyMagickString(info->magick, facts_of(format).coder, MaxTextExtent);
  info->filename[0] = '\0';
  if (format != ImageFormat::Ico) {
    // Only the first frame of an animation is used; the rest is never decoded.
    info->scene = 0;
    info->number_scenes = 1;
  }
  ImageList list(ping ? MagickCore::PingBlob(info.get(), bytes.data(), bytes.size(), ex.get())
                      : MagickCore::BlobToImage(info.get(), bytes.data(), bytes.size(), ex.get()));
  if (is_failure(*ex, !ping)) return fail(unreadable_text(bytes, format, ex->severity));
  // Coders also leave their errors on the image itself ("Not a JPEG file" comes back as an
  // empty image with the error attached), and some return no image at all for a cut file.
  for (MagickCore::Image* image = list.get(); image != nullptr; image = image->next) {
    if (is_failure(image->exception, !ping)) return fail(unreadable_text(bytes, format, image->exception.severity));
  }
  if (!list) return fail(unreadable_text(bytes, format, MagickCore::UndefinedException));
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
    return fail(unreadable_text(bytes, format, MagickCore::UndefinedException));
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

// ---- formats --------------------------------------------------------------------------------

std::optional<ImageFormat> image_format_from_path(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  const std::string ext = to_lower(name.substr(dot + 1));
  if (ext == "png" || ext == "apng") return ImageFormat::Png;
  if (ext == "jpg" || ext == "jpeg" || ext == "jfif") return ImageFormat::Jpeg;
  if (ext == "gif") return ImageFormat::Gif;
  if (ext == "webp") return ImageFormat::WebP;
  if (ext == "bmp") return ImageFormat::Bmp;
  if (ext == "ico") return ImageFormat::Ico;
  return std::nullopt;
}

std::string_view image_format_name(ImageFormat format) {
  switch (format) {
    case ImageFormat::Png: return "Png";
    case ImageFormat::Jpeg: return "Jpeg";
    case ImageFormat::Gif: return "Gif";
    case ImageFormat::WebP: return "WebP";
    case ImageFormat::Bmp: return "Bmp";
    case ImageFormat::Ico: return "Ico";
  }
  return "";
}

std::string unknown_format_text(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) {
    return "The image format could not be determined: the file name has no extension. Choose a PNG, JPEG, GIF, "
           "WebP, BMP or ICO file, or add the extension of its format to its name.";
  }
  return fmt::format("The image format \"{}\" is not supported. Save your logo as a PNG or JPEG file and choose that.",
                     name.substr(dot + 1));
}

std::optional<std::string> image_size_refusal(ImageSize size) {
  const std::uint64_t pixels = std::uint64_t{size.width} * size.height;
  if (size.width <= kMaxImageSide && size.height <= kMaxImageSide && pixels <= kMaxImagePixels) {
    return std::nullopt;
  }
  return fmt::format("Image is too large: {}x{}; maximum is {} pixels on a side and {} megapixels. Save a smaller copy "
                     "of your logo and choose that.",
                     size.width, size.height, kMaxImageSide, kMaxImagePixels / 1'000'000);
}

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
    if (!MagickCore::SetImageExtent(image.get(), width, height)) return fail(exception_text(image->exception));
    image->depth = 8;
    image->background_color.red = 0;
    image->background_color.green = 0;
    image->background_color.blue = 0;
    using MagickCore::Quantum;  // for the library's macro
    image->background_color.opacity = TransparentOpacity;
    if (!MagickCore::SetImageBackgroundColor(image.get())) return fail(exception_text(image->exception));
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
      return fail(exception_text(*ex));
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
