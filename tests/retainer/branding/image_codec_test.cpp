// The image codec: formats by extension only, the size guard, and no coder beyond the six.
#include "retainer/branding/image_codec.h"

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "test_support/image_fixtures.h"
#include "test_support/temp_folder.h"

namespace tv {
namespace {

using ::testing::HasSubstr;
using namespace tv::testing;

TEST(ImageFormatFromPath, NamesTheFormatOfTheExtensionWhateverItsCase) {
  struct Case {
    const char* path;
    std::optional<ImageFormat> want;
  };
  const Case cases[] = {
      {"/logos/a.png", ImageFormat::Png},
      {"/logos/LOGO.PNG", ImageFormat::Png},
      {"a.apng", ImageFormat::Png},
      {"a.jpg", ImageFormat::Jpeg},
      {"a.JPEG", ImageFormat::Jpeg},
      {"a.jfif", ImageFormat::Jpeg},
      {"a.gif", ImageFormat::Gif},
      {"a.WebP", ImageFormat::WebP},
      {"a.bmp", ImageFormat::Bmp},
      {"a.ico", ImageFormat::Ico},
      {"archive.tar.png", ImageFormat::Png},
      {"a.tif", std::nullopt},
      {"a.svg", std::nullopt},
      {"noext", std::nullopt},
      {"a.png.", std::nullopt},
      {"a.png ", std::nullopt},
      {"/logos/.png", std::nullopt},  // a hidden file without extension
      {"/logos.png/noext", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(image_format_from_path(c.path), c.want) << c.path;
  }
}

TEST(ImageSizeRefusal, RefusesMoreThanTheSideOrPixelBound) {
  struct Case {
    ImageSize size;
    bool refused;
  };
  const Case cases[] = {
      {{16000, 1024}, false},
      {{1024, 16000}, false},
      {{16001, 1024}, true},
      {{1024, 60000}, true},
      {{10000, 10000}, false},
      {{10000, 10001}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(image_size_refusal(c.size).has_value(), c.refused) << c.size.width << "x" << c.size.height;
  }
  EXPECT_EQ(image_size_refusal({1024, 60000}).value_or(""),
            "Image is too large: 1024x60000; maximum is 16000 pixels on a side and 100 megapixels. Save a smaller copy "
            "of your logo and choose that.");
}

TEST(ReadImageSize, UsesTheCoderOfTheFormatNeverTheContent) {
  start_image_codec();
  const std::string png = solid_image(40, 30, {1, 2, 3, 255});
  const std::string jpeg = solid_image(40, 30, {1, 2, 3, 255}, {.coder = "JPEG"});
  const std::string svg =
      "<svg xmlns='http://www.w3.org/2000/svg' width='2000' height='2000'><rect width='9' height='9'/></svg>";
  struct Case {
    const char* name;
    std::string bytes;
    ImageFormat format;
    const char* error;  // a part of the codec's text, or nullptr for 40x30
  };
  const Case cases[] = {
      {"png as png", png, ImageFormat::Png, nullptr},
      {"jpeg as jpeg", jpeg, ImageFormat::Jpeg, nullptr},
      {"png as jpeg", png, ImageFormat::Jpeg, "holds a PNG image, not a JPEG one"},
      {"jpeg as png", jpeg, ImageFormat::Png, "holds a JPEG image, not a PNG one"},
      {"png as gif", png, ImageFormat::Gif, "holds a PNG image, not a GIF one"},
      {"png as bmp", png, ImageFormat::Bmp, "holds a PNG image, not a BMP one"},
      {"svg as png", svg, ImageFormat::Png, "is not a PNG image"},
      {"empty", "", ImageFormat::Png, "The file is empty"},
  };
  for (const auto& c : cases) {
    auto size = read_image_size(c.bytes, c.format);
    if (c.error == nullptr) {
      ASSERT_TRUE(size.ok()) << c.name << ": " << size.error();
      EXPECT_EQ(size->width, 40u) << c.name;
      EXPECT_EQ(size->height, 30u) << c.name;
    } else {
      ASSERT_FALSE(size.ok()) << c.name;
      EXPECT_THAT(size.error(), HasSubstr(c.error)) << c.name;
      // The library's own text never reaches the user.
      EXPECT_THAT(size.error(), ::testing::Not(HasSubstr(" @ "))) << c.name;
      EXPECT_THAT(size.error(), ::testing::Not(HasSubstr("header"))) << c.name;
    }
  }
}

TEST(ReadImageSize, TakesTheLargestEntryOfAnIcon) {
  start_image_codec();
  const std::string ico = ico_of({{32, solid_image(32, 32, {9, 9, 9, 255})},
                                  {1024, solid_image(1024, 1024, {200, 10, 10, 255})},
                                  {64, solid_image(64, 48, {9, 9, 9, 255})}});
  auto size = read_image_size(ico, ImageFormat::Ico);
  ASSERT_TRUE(size.ok()) << size.error();
  EXPECT_EQ(size->width, 1024u);
  EXPECT_EQ(size->height, 1024u);
  auto image = decode_image(ico, ImageFormat::Ico);
  ASSERT_TRUE(image.ok()) << image.error();
  EXPECT_EQ(image->size().width, 1024u);
}

// Script and vector coders can read and write files of their own; none of them is left to
// run, however a caller names it.
TEST(StartImageCodec, LeavesNoOtherCoderRegistered) {
  start_image_codec();
  const TempFolder temp;
  const std::filesystem::path& dir = temp.path();
  const std::string marker = (dir / "marker.png").string();
  const std::string msl = "<?xml version=\"1.0\"?><image><read filename=\"PNG:" + (dir / "in.png").string() +
                          "\"/><write filename=\"" + marker + "\"/></image>";
  write_bytes((dir / "in.png").string(), solid_image(4, 4, {1, 2, 3, 255}));
  struct Case {
    const char* coder;
    std::string bytes;
  };
  const Case cases[] = {
      {"MSL", msl},
      {"SVG", "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='20'/>"},
      {"MVG", "viewbox 0 0 20 20\nfill red\nrectangle 0 0 10 10\n"},
      {"TXT", "hello"},
      {"XC", "red"},
      {"URL", "https://example.invalid/x.png"},
  };
  for (const auto& c : cases) {
    Magick::Image image;
    image.quiet(true);
    EXPECT_THROW(
        {
          image.magick(c.coder);
          image.read(Magick::Blob(c.bytes.data(), c.bytes.size()));
        },
        Magick::Exception)
        << c.coder;
  }
  EXPECT_FALSE(std::filesystem::exists(marker));
}

}  // namespace
}  // namespace tv
