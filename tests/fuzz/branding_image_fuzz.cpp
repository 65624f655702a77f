// Branding images: the first byte picks the format a file's extension would name, the rest is
// the file. Any bytes are decoded or refused with a message; the size guard is asked before
// decoding, as the logo check does, and a decoded image is never empty.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "retainer/branding/image_codec.h"

using tv::fuzz_testing::check;

namespace {

constexpr tv::ImageFormat kFormats[] = {tv::ImageFormat::Png, tv::ImageFormat::Jpeg, tv::ImageFormat::Gif,
                                        tv::ImageFormat::WebP, tv::ImageFormat::Bmp, tv::ImageFormat::Ico};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const tv::ImageFormat format = kFormats[data[0] % std::size(kFormats)];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  auto image_size = tv::read_image_size(bytes, format);
  tv::fuzz_testing::check_refusal_has_text(image_size, "a refused image has an empty message");
  if (!image_size || tv::image_size_refusal(*image_size)) return 0;

  auto image = tv::decode_image(bytes, format);
  tv::fuzz_testing::check_refusal_has_text(image, "an image that failed to decode has an empty message");
  if (!image) return 0;
  const tv::ImageSize decoded = image->size();
  check(decoded.width > 0 && decoded.height > 0, "a decoded image is empty");
  check(!tv::image_size_refusal(decoded), "a decoded image is larger than the size guard allows");
  return 0;
}
