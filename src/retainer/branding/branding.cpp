// Checking a logo file and preparing the app icon and the invoice logo from it.
#include "retainer/branding/branding.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <optional>

#include <fmt/format.h>
#include <unicode/unistr.h>

#include "support/files.h"
#include "support/folders.h"

namespace tv {

namespace {

constexpr const char* kMissingText = "Selected logo file does not exist";
constexpr const char* kNotAFileText = "Selected logo path is not a file";
constexpr const char* kTooSmallText = "Image is too small: {}x{}; minimum is 1024x1024.";
constexpr const char* kNotSquareText = "Image is not square: {}x{}. The app icon will be padded to a square.";
constexpr const char* kConvertedText = "Format {} will be converted to PNG for the app icon and invoice logo.";
// A failed write names what it could not write, as every save of the program does.
constexpr const char* kCannotSaveText = "Cannot save {}: {}";
constexpr const char* kCannotCreateFolderText = "Cannot create the branding folder {}: {}";

constexpr const char* kNoWorkingSpaceText =
    "Image is too large to prepare: decoding it needs {} for its pixels, more than the {} Tallyvane gives images. "
    "Save a smaller copy of your logo and choose that.";

// Up to this side both images are made from the decoded logo as it is. A logo with a longer
// side is first reduced, by area-averaging in one pass over its rows, to the invoice logo's
// size, and the icon is made from that: a 1024 x 16000 logo then needs no 16000^2 canvas (2 GiB
// of pixels) to give a 256 x 256 icon, and a logo whose pixels had to go to disk is read there
// once, in order, instead of once for each image and filter pass.
constexpr std::uint32_t kMaxWorkingSide = 4096;

const json::Fields<BrandingValidation>& validation_fields() {
  static const json::Fields<BrandingValidation> fields = {
      {"ok", &BrandingValidation::ok},
      {"errors", &BrandingValidation::errors},
      {"warnings", &BrandingValidation::warnings},
      {"width", &BrandingValidation::width},
      {"height", &BrandingValidation::height},
      {"format", &BrandingValidation::format},
      {"iconPath", &BrandingValidation::icon_path},
      {"invoiceLogoPath", &BrandingValidation::invoice_logo_path},
  };
  return fields;
}

// A path as text for the page: bytes that are not UTF-8 become U+FFFD (ICU substitutes each
// maximal ill-formed subsequence, as the Unicode standard recommends).
std::string display_path(const std::string& path) {
  std::string out;
  icu::UnicodeString::fromUTF8(path).toUTF8String(out);
  return out;
}

bool is_converted(ImageFormat format) {
  switch (format) {
    case ImageFormat::Png:
    case ImageFormat::Gif:
    case ImageFormat::Ico:
    case ImageFormat::Jpeg:
    case ImageFormat::WebP:
      return false;
    case ImageFormat::Bmp:
      return true;
  }
  return true;
}

std::uint32_t scaled_side(std::uint32_t side, double factor) {
  return static_cast<std::uint32_t>(std::max(1.0, std::round(side * factor)));
}

// The size a logo is worked at: itself, or reduced to its invoice logo's size.
ImageSize working_size(ImageSize size) {
  if (std::max(size.width, size.height) <= kMaxWorkingSide) return size;
  return invoice_logo_size(size);
}

// Why the codec could not hold what preparing the logo needs at one moment: its pixels while
// they are decoded, then beside the reduced copy both images are made from. Nothing when it
// can. The check and the preparation both ask, so a logo that passes the check is prepared.
std::optional<std::string> working_space_refusal(const ImageHeader& header) {
  const ImageSize working = working_size(header.size);
  const bool reduced = working.width != header.size.width || working.height != header.size.height;
  const std::uint64_t reduced_bytes = reduced ? direct_pixel_bytes(std::uint64_t{working.width} * working.height) : 0;
  const std::uint64_t needed = std::max(header.decoding_peak_bytes, header.decoded_bytes + reduced_bytes);
  const std::uint64_t space = codec_working_space();
  if (needed < space) return std::nullopt;
  return fmt::format(kNoWorkingSpaceText, size_text(needed), size_text(space));
}

// The icon: the logo centred on a transparent square (offsets rounded down), then resized to
// 256 x 256 with Lanczos3, always 8-bit RGBA.
Result<std::string> make_icon(const RasterImage& logo) {
  const ImageSize size = logo.size();
  const std::uint32_t side = std::max(size.width, size.height);
  // A square logo covers its whole canvas, and over transparent black every pixel stays as it
  // is: the canvas is then the logo in 8-bit RGBA, with no square to fill and composite.
  auto canvas = size.width == size.height ? to_rgba8(logo) : transparent_canvas(side, side);
  if (!canvas) return canvas.take_error();
  if (size.width != size.height) {
    if (auto st = overlay(*canvas, logo, (side - size.width) / 2, (side - size.height) / 2); !st) {
      return st.take_error();
    }
  }
  auto icon = resize_lanczos3(*canvas, kIconSide, kIconSide);
  if (!icon) return icon.take_error();
  return encode_png(*icon, PngColour{false, true, false});
}

// The invoice logo: the decoded logo (not the padded canvas) fitted into 1600 x 1600 by box
// resampling, in the colour type it was decoded in. A large logo comes already reduced to that
// size by area-averaging, which is that resampling. Always 8-bit sRGB: the file is written
// without a gamma chunk, and 16-bit samples without one are read as linear light (and print pale).
Result<std::string> make_invoice_logo(const RasterImage& logo) {
  PngColour colour = logo.colour();
  colour.sixteen_bit = false;
  const ImageSize size = invoice_logo_size(logo.size());
  if (size.width == logo.size().width && size.height == logo.size().height) return encode_png(logo, colour);
  auto scaled = resize_box(logo, size.width, size.height);
  if (!scaled) return scaled.take_error();
  return encode_png(*scaled, colour);
}

Status rename_file(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) return fail(fmt::format(kCannotSaveText, to, os_error_text(errno)));
  return {};
}

// Makes the renames of a folder durable.
void sync_folder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

// Both images are written under temporary names first and take their places only once both
// are complete, so a failure never leaves a new icon beside an old invoice logo, and a crash
// never leaves a cut PNG for the invoices to embed.
Status write_pair(const BrandingAssets& assets, const std::string& icon_png, const std::string& logo_png) {
  const std::string icon_staged = assets.icon_path + ".new";
  const std::string logo_staged = assets.invoice_logo_path + ".new";
  if (auto st = write_file_atomic(icon_staged, icon_png); !st) return st;
  if (auto st = write_file_atomic(logo_staged, logo_png); !st) {
    std::remove(icon_staged.c_str());
    return st;
  }
  if (auto st = rename_file(icon_staged, assets.icon_path); !st) {
    std::remove(icon_staged.c_str());
    std::remove(logo_staged.c_str());
    return st;
  }
  if (auto st = rename_file(logo_staged, assets.invoice_logo_path); !st) {
    std::remove(logo_staged.c_str());
    return st;
  }
  sync_folder(parent_path(assets.icon_path));
  return {};
}

Status prepare(RasterImage logo, const BrandingAssets& assets) {
  const std::string folder = parent_path(assets.icon_path);
  if (auto st = create_folders(folder); !st) return fail(fmt::format(kCannotCreateFolderText, folder, st.error()));
  const ImageSize decoded = logo.size();
  const ImageSize working = working_size(decoded);
  if (working.width != decoded.width || working.height != decoded.height) {
    // The decoded logo is let go as soon as its reduced copy is made.
    auto reduced = reduce_by_area(logo, working.width, working.height);
    if (!reduced) return reduced.take_error();
    logo = std::move(*reduced);
  }
  // Both images are made in memory before either file is touched.
  auto icon_png = make_icon(logo);
  if (!icon_png) return icon_png.take_error();
  auto logo_png = make_invoice_logo(logo);
  if (!logo_png) return logo_png.take_error();
  return write_pair(assets, *icon_png, *logo_png);
}

}  // namespace

Status read_json(json::Source& src, BrandingValidation& out) {
  return json::read_record(src, out, "BrandingValidation", validation_fields());
}

void write_json(json::Writer& w, const BrandingValidation& in) {
  json::write_record(w, in, validation_fields());
}

std::string branding_folder() {
  const std::string base = local_data_folder().value_or(".");
  return join_path(join_path(base, "tallyvane"), "branding");
}

ImageSize invoice_logo_size(ImageSize image) {
  const double factor = std::min(static_cast<double>(kInvoiceLogoBound) / image.width,
                                 static_cast<double>(kInvoiceLogoBound) / image.height);
  return ImageSize{scaled_side(image.width, factor), scaled_side(image.height, factor)};
}

Result<BrandingAssets> validate_and_prepare_branding(const std::string& path, bool prepare_images) {
  if (!path_exists(path)) return fail(kMissingText);
  // Only a regular file is opened: a folder, a FIFO or a device fails here instead of
  // hanging the read.
  if (!is_regular_file(path)) return fail(kNotAFileText);

  auto bytes = read_file(path, kMaxImageFileBytes);
  if (!bytes) return bytes.take_error();
  const auto format = image_format_from_path(path);
  if (!format) return fail(unknown_format_text(path));
  auto header = read_image_header(*bytes, *format);
  if (!header) return header.take_error();
  const ImageSize size = header->size;
  if (auto refusal = image_size_refusal(size)) return fail(*refusal);
  if (auto refusal = working_space_refusal(*header)) return fail(*refusal);

  BrandingAssets assets;
  BrandingValidation& v = assets.validation;
  v.width = size.width;
  v.height = size.height;
  v.format = std::string(image_format_name(*format));
  if (v.width < kMinLogoSide || v.height < kMinLogoSide) {
    v.errors.push_back(fmt::format(kTooSmallText, v.width, v.height));
  }
  if (v.width != v.height) v.warnings.push_back(fmt::format(kNotSquareText, v.width, v.height));
  if (is_converted(*format)) v.warnings.push_back(fmt::format(kConvertedText, v.format));
  v.ok = v.errors.empty();

  const std::string folder = branding_folder();
  assets.icon_path = join_path(folder, kIconFileName);
  assets.invoice_logo_path = join_path(folder, kInvoiceLogoFileName);
  v.icon_path = display_path(assets.icon_path);
  v.invoice_logo_path = display_path(assets.invoice_logo_path);

  if (!v.ok) return assets;
  // Until the logo's pixels and everything made from them are let go, at the end of this call.
  const auto turn = take_codec_turn();
  // The check decodes the pixels as the save does: a file whose header is whole but whose
  // picture is not (cut short, or claiming pixels it does not hold) is refused while the logo is
  // being chosen, in the words the save would give.
  auto logo = decode_image(*bytes, *format);
  if (!logo) return logo.take_error();
  if (!prepare_images) return assets;
  if (auto st = prepare(std::move(*logo), assets); !st) return st.take_error();
  return assets;
}

Result<BrandingValidation> validate_branding_image(const std::string& path) {
  auto assets = validate_and_prepare_branding(path, false);
  if (!assets) return assets.take_error();
  return std::move(assets->validation);
}

}  // namespace tv
