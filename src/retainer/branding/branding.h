// The consultant's logo: checking a chosen image file and preparing from it the square app
// icon and the invoice logo in the branding folder beside the data file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "retainer/branding/image_codec.h"
#include "support/json/json.h"
#include "support/result.h"

namespace tv {

inline constexpr std::uint32_t kMinLogoSide = 1024;       // both sides
inline constexpr std::uint32_t kIconSide = 256;
inline constexpr std::uint32_t kInvoiceLogoBound = 1600;  // fits 1600 x 1600

inline constexpr const char* kIconFileName = "consultant-icon.png";
inline constexpr const char* kInvoiceLogoFileName = "consultant-invoice-logo.png";

// The outcome of checking a logo, as the settings dialog shows it.
struct BrandingValidation {
  bool ok = false;  // exactly when `errors` is empty
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::string format;             // "Png", "Jpeg", "Gif", "WebP", "Bmp" or "Ico"
  std::string icon_path;          // display form of the path (invalid UTF-8 as U+FFFD)
  std::string invoice_logo_path;  // display form of the path
};

Status read_json(json::Source& src, BrandingValidation& out);
void write_json(json::Writer& w, const BrandingValidation& in);

// A check together with where the two images are, or would be, written. Both files exist only
// after a call with preparation whose check found no error.
struct BrandingAssets {
  BrandingValidation validation;
  std::string icon_path;
  std::string invoice_logo_path;
};

// "<local data folder or .>/tallyvane/branding".
std::string branding_folder();

// The size of the invoice logo of an image: scaled by min(bound / width, bound / height),
// which may enlarge it, each side rounded and at least 1.
ImageSize invoice_logo_size(ImageSize image);

// Checks the image at `path` (used unchanged) and, when `prepare` is set and the check found no
// error, writes the icon and the invoice logo. Answers the error text when the file cannot be
// examined, decoded or written, or when the image codec could not hold its pixels while it is
// decoded and prepared. A logo without errors is decoded whole also by the check, which so
// refuses what the save would, with the same text: what it accepts is prepared.
Result<BrandingAssets> validate_and_prepare_branding(const std::string& path, bool prepare);

// The check alone: nothing is written. It decodes the image, so it may take as long as the
// decoding does.
Result<BrandingValidation> validate_branding_image(const std::string& path);

}  // namespace tv
