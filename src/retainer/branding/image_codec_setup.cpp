// The image codec's set-up over Magick++ and what it tells of a file it cannot read. Only the six
// coders of ImageFormat stay registered in the process: no vector, script, text or URL coder (and
// so no delegate program) can run on a file, whatever it holds. A file the codec cannot read is
// told in this program's words: the codec's own ("improper image header", "zero-length blob not
// permitted") say nothing to the user of what is wrong or what to do.
#include <algorithm>
#include <array>
#include <mutex>

#include <fmt/format.h>

#include "retainer/branding/image_codec_private.h"
#include "support/text.h"

namespace tv {

namespace {

// Why a file could not be read as the image its name says, and what to do (the text of an empty
// file, kEmptyFileText, is shared with the image work, which refuses one first).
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

std::unique_lock<std::mutex> take_codec_turn() {
  static std::mutex turn;
  return std::unique_lock<std::mutex>(turn);
}

std::uint64_t direct_pixel_bytes(std::uint64_t pixels) { return pixels * sizeof(MagickCore::PixelPacket); }

namespace {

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

// The library's text without the source location and the (always empty) file name it adds:
// "improper image header `' @ error/png.c/ReadPNGImage/4115" -> "improper image header".
std::string clean_codec_text(std::string text) {
  if (auto at = text.rfind(" @ "); at != std::string::npos) text.erase(at);
  if (!text.empty() && text.back() == '\'') {
    if (auto quote = text.rfind(" `"); quote != std::string::npos) text.erase(quote);
  }
  return text;
}

}  // namespace

namespace image_codec_detail {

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

std::string exception_text(const MagickCore::ExceptionInfo& ex) {
  std::string text = clean_codec_text(ex.reason != nullptr ? ex.reason : "");
  std::string detail = clean_codec_text(ex.description != nullptr ? ex.description : "");
  if (!detail.empty()) text += text.empty() ? detail : " (" + detail + ")";
  return text.empty() ? std::string(kNoImageText) : text;
}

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

}  // namespace image_codec_detail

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

}  // namespace tv
