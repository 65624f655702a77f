// Checking a logo and preparing the icon and the invoice logo, on images made in the test.
#include "retainer/branding/branding.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <latch>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include "test_support/image_fixtures.h"
#include "test_support/scoped_env.h"
#include "test_support/sparse_file.h"
#include "test_support/temp_folder.h"
#include "support/files.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using namespace tv::testing;

constexpr Rgba kRed{200, 30, 40, 255};

class BrandingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    start_image_codec();
    fs::create_directories(root_ / "in");
    fs::create_directories(root_ / "data");
    env_.set("XDG_DATA_HOME", (root_ / "data").string());
  }

  std::string input(const std::string& name, const std::string& bytes) {
    const std::string path = (root_ / "in" / name).string();
    write_bytes(path, bytes);
    return path;
  }
  fs::path branding() const { return root_ / "data" / "tallyvane" / "branding"; }
  std::string icon() const { return read_bytes((branding() / "consultant-icon.png").string()); }
  std::string logo() const { return read_bytes((branding() / "consultant-invoice-logo.png").string()); }

  TempFolder temp_;
  ScopedEnv env_;
  fs::path root_ = temp_.path();
};

TEST_F(BrandingTest, ChecksEachFormatByItsExtension) {
  const std::string square_png = solid_image(1024, 1024, kRed);
  struct Case {
    const char* name;
    std::string bytes;
    std::uint32_t width, height;
    const char* format;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"logo.png", square_png, 1024, 1024, "Png", {}},
      {"LOGO.PNG", square_png, 1024, 1024, "Png", {}},
      {"logo.apng", square_png, 1024, 1024, "Png", {}},
      {"wide.jpg", solid_image(2048, 1024, kRed, {.coder = "JPEG"}), 2048, 1024, "Jpeg",
       {"Image is not square: 2048x1024. The app icon will be padded to a square."}},
      {"logo.jfif", solid_image(1024, 1024, kRed, {.coder = "JPEG"}), 1024, 1024, "Jpeg", {}},
      {"logo.gif", solid_image(1024, 1024, kRed, {.coder = "GIF"}), 1024, 1024, "Gif", {}},
      {"logo.webp", solid_image(1100, 1024, kRed, {.coder = "WEBP"}), 1100, 1024, "WebP",
       {"Image is not square: 1100x1024. The app icon will be padded to a square."}},
      {"logo.bmp", solid_image(1200, 1200, kRed, {.coder = "BMP"}), 1200, 1200, "Bmp",
       {"Format Bmp will be converted to PNG for the app icon and invoice logo."}},
      {"tall.bmp", solid_image(1024, 1300, kRed, {.coder = "BMP"}), 1024, 1300, "Bmp",
       {"Image is not square: 1024x1300. The app icon will be padded to a square.",
        "Format Bmp will be converted to PNG for the app icon and invoice logo."}},
      {"logo.ico", ico_of({{16, solid_image(16, 16, kRed)}, {1024, square_png}}), 1024, 1024, "Ico", {}},
  };
  for (const auto& c : cases) {
    auto v = validate_branding_image(input(c.name, c.bytes));
    ASSERT_TRUE(v.ok()) << c.name << ": " << v.error();
    EXPECT_TRUE(v->ok) << c.name;
    EXPECT_THAT(v->errors, IsEmpty()) << c.name;
    EXPECT_EQ(v->warnings, c.warnings) << c.name;
    EXPECT_EQ(v->width, c.width) << c.name;
    EXPECT_EQ(v->height, c.height) << c.name;
    EXPECT_EQ(v->format, c.format) << c.name;
  }
  // A check writes nothing, yet names where the images would go.
  EXPECT_FALSE(fs::exists(branding()));
}

TEST_F(BrandingTest, TooSmallIsAResultWithTheErrorFirstAndNothingWritten) {
  auto assets = validate_and_prepare_branding(input("small.png", solid_image(1023, 2000, kRed)), true);
  ASSERT_TRUE(assets.ok()) << assets.error();
  const BrandingValidation& v = assets->validation;
  EXPECT_FALSE(v.ok);
  EXPECT_THAT(v.errors, ElementsAre("Image is too small: 1023x2000; minimum is 1024x1024."));
  EXPECT_THAT(v.warnings, ElementsAre("Image is not square: 1023x2000. The app icon will be padded to a square."));
  EXPECT_EQ(assets->icon_path, (branding() / "consultant-icon.png").string());
  EXPECT_EQ(assets->invoice_logo_path, (branding() / "consultant-invoice-logo.png").string());
  EXPECT_FALSE(fs::exists(branding()));
}

// The refusals of a file that cannot be used, in the program's words: what is wrong with it and
// what to do.
std::string damaged(const char* format) {
  return std::string("The ") + format +
         " image is damaged or incomplete: the file ends or breaks off before its picture does (a download or copy "
         "that stopped early leaves such a file). Save or download your logo again, or choose another file.";
}
std::string other_format(const char* held, const char* named, const char* extension) {
  return std::string("The file holds a ") + held + " image, not a " + named + " one as its name says. Rename it to end in ." +
         extension + ", or choose another file.";
}
std::string not_this_format(const char* named) {
  return std::string("The file is not a ") + named +
         " image, though its name says so. Save your logo as a PNG or JPEG file and choose that.";
}
std::string too_large(const char* size) {
  return std::string("Image is too large: ") + size +
         "; maximum is 16000 pixels on a side and 100 megapixels. Save a smaller copy of your logo and choose that.";
}
constexpr const char* kEmpty =
    "The file is empty (0 bytes). Choose the image file of your logo (PNG, JPEG, GIF, WebP, BMP or ICO).";

TEST_F(BrandingTest, RefusesWhatCannotBeExamined) {
  const std::string png = solid_image(1024, 1024, kRed);
  fs::create_directories(root_ / "in" / "folder.png");
  ASSERT_EQ(::mkfifo((root_ / "in" / "pipe.png").c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string error;
  };
  const Case cases[] = {
      {(root_ / "in" / "missing.png").string(), "Selected logo file does not exist"},
      {"", "Selected logo file does not exist"},
      {(root_ / "in" / "folder.png").string(), "Selected logo path is not a file"},
      {(root_ / "in" / "pipe.png").string(), "Selected logo path is not a file"},
      {input("logo.tif", png),
       "The image format \"tif\" is not supported. Save your logo as a PNG or JPEG file and choose that."},
      {input("logo", png),
       "The image format could not be determined: the file name has no extension. Choose a PNG, JPEG, GIF, WebP, BMP "
       "or ICO file, or add the extension of its format to its name."},
      // PNG data in a JPEG name is read as JPEG, and fails as JPEG.
      {input("logo.jpg", png), other_format("PNG", "JPEG", "png")},
      {input("logo.gif", png), other_format("PNG", "GIF", "png")},
      {input("logo.ico", solid_image(1024, 1024, kRed, {.coder = "BMP"})), other_format("BMP", "ICO", "bmp")},
      {input("notes.webp", "Logo ideas: a red circle\n"), not_this_format("WebP")},
      {input("empty.png", ""), kEmpty},
      {input("cut.png", png.substr(0, 20)), damaged("PNG")},
      {input("cut-in-signature.png", png.substr(0, 5)), damaged("PNG")},
      // The size guard, before anything is decoded: a small file whose header claims a huge image.
      {input("huge.png", png_claiming(10000, 10001)), too_large("10000x10001")},
  };
  for (const auto& c : cases) {
    for (bool prepare : {false, true}) {
      auto assets = validate_and_prepare_branding(c.path, prepare);
      ASSERT_FALSE(assets.ok()) << c.path;
      EXPECT_EQ(assets.error(), c.error) << c.path;
    }
  }
  EXPECT_FALSE(fs::exists(branding()));
}

// A file whose header reads but whose picture does not is refused by the check already, in the
// words the save gives, and the save writes nothing.
TEST_F(BrandingTest, TheCheckDecodesThePictureAsTheSaveDoes) {
  const std::string jpeg = solid_image(1024, 1024, kRed, {.coder = "JPEG"});
  const std::string png = solid_image(1024, 1024, kRed);
  struct Case {
    const char* name;
    std::string bytes;
    std::string refused;
  };
  const Case cases[] = {
      {"cut.png", png.substr(0, png.size() / 2), damaged("PNG")},
      {"cut.jpg", jpeg.substr(0, jpeg.size() / 3), damaged("JPEG")},
      {"claims.gif", gif_claiming(2048, 2048), damaged("GIF")},
      {"empty.jpg", "", kEmpty},
      {"claims.jpg", jpeg_claiming(65000, 65000), too_large("65000x65000")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = input(c.name, c.bytes);
    auto check = validate_branding_image(path);
    ASSERT_FALSE(check.ok()) << "the check accepted it: " << json::to_compact(*check);
    EXPECT_EQ(check.error(), c.refused);
    auto prepared = validate_and_prepare_branding(path, true);
    ASSERT_FALSE(prepared.ok());
    EXPECT_EQ(prepared.error(), c.refused);
  }
  EXPECT_FALSE(fs::exists(branding()));
}

// Text that another coder would draw or run is only ever looked at by the coder of its name.
TEST_F(BrandingTest, NeverDecodesAHostileFileWithAnotherCoder) {
  const std::string marker = (root_ / "written-by-script.png").string();
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"vector.png", "<svg xmlns='http://www.w3.org/2000/svg' width='4096' height='4096'>"
                     "<image href='file:///etc/passwd'/></svg>"},
      {"drawing.png", "push graphic-context\nviewbox 0 0 4096 4096\nimage over 0,0 0,0 'TXT:/etc/passwd'\n"},
      {"script.jpg", "<?xml version=\"1.0\"?><image><read filename=\"PNG:" + input("seed.png", solid_image(4, 4, kRed)) +
                         "\"/><write filename=\"" + marker + "\"/></image>"},
      {"text.gif", "1024x1024 text\n"},
  };
  for (const auto& c : cases) {
    auto assets = validate_and_prepare_branding(input(c.name, c.bytes), true);
    EXPECT_FALSE(assets.ok()) << c.name;
  }
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_FALSE(fs::exists(branding() / "consultant-icon.png"));
}

TEST_F(BrandingTest, AHugeFileIsRefusedWithItsSizeBeforeItIsRead) {
  const fs::path path = root_ / "in" / "poster.png";
  const std::uintmax_t size = testing::make_sparse_file(path);
  ASSERT_NE(size, 0u) << "the file system makes no sparse file";
  for (bool prepare : {false, true}) {
    auto assets = validate_and_prepare_branding(path.string(), prepare);
    ASSERT_FALSE(assets.ok());
    EXPECT_EQ(assets.error(), path.string() + " is too large to read (" + size_text(size) + ", more than 256 MiB)");
  }
}

TEST_F(BrandingTest, HugeClaimedSizesFailWithoutAllocating) {
  for (auto [w, h] : {std::pair{1024u, 60000u}, {60000u, 1024u}, {16385u, 1024u}}) {
    auto assets = validate_and_prepare_branding(input("claims.png", png_claiming(w, h)), true);
    ASSERT_FALSE(assets.ok()) << w << "x" << h;
    EXPECT_FALSE(assets.error().empty());
  }
  EXPECT_FALSE(fs::exists(branding() / "consultant-icon.png"));
}

// The check decides with the codec's own limits, whatever the machine's policy, and what it
// accepts is prepared: a logo whose pixels the codec could not hold while it is decoded (a grey
// PNG is held twice for a moment, as its palette form comes in; every entry of an icon is
// decoded) is refused by the check, before anything is decoded, with the text the save gives.
// (A logo above the working bound that is accepted is prepared: NonSquareLogosArePadded...)
TEST_F(BrandingTest, WhatTheCheckAcceptsTheSavePrepares) {
  const auto too_large = [](const char* needed) {
    return "Image is too large to prepare: decoding it needs " + std::string(needed) + " for its pixels, more than the " +
           size_text(codec_working_space()) + " Tallyvane gives images. Save a smaller copy of your logo and choose that.";
  };
  // 64 entries of 2000 x 2000, each passing the size guard on its own.
  const std::vector<std::pair<std::uint32_t, std::string>> entries(64, {2000, png_claiming(2000, 2000)});
  struct Case {
    const char* name;
    std::string bytes;
    std::string refused;
  };
  const Case cases[] = {
      {"grey.png", png_claiming(8000, 8000, {.png_colour_type = "0", .grey = true}), too_large("1.1 GiB")},
      {"icons.ico", ico_of(entries), too_large("2.4 GiB")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = input(c.name, c.bytes);
    auto checked = validate_branding_image(path);
    ASSERT_FALSE(checked.ok());
    EXPECT_EQ(checked.error(), c.refused);
    auto prepared = validate_and_prepare_branding(path, true);
    ASSERT_FALSE(prepared.ok());
    EXPECT_EQ(prepared.error(), c.refused);
  }
  EXPECT_FALSE(fs::exists(branding()));
}

// A grey RGB PNG of width x height, encoded row by row: a 10000 x 10000 one is a few hundred KB,
// made without holding its pixels.
std::string large_png(std::uint32_t width, std::uint32_t height) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t size) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), size);
      },
      [](png_structp) {});
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, 0, PNG_FILTER_NONE);
  png_set_compression_strategy(png, Z_RLE);
  png_write_info(png, info);
  const std::vector<png_byte> row(std::size_t{width} * 3, 0x80);
  for (std::uint32_t y = 0; y < height; ++y) png_write_row(png, row.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// The codec's limits hold for the whole process: a logo whose pixels take more than half of what
// it gives images, which a check or a save alone accepts, is accepted by a check and a save sent
// together too, as the page sends them.
TEST_F(BrandingTest, ALargeLogoIsAcceptedByACheckAndASaveSentTogether) {
  ASSERT_GT(direct_pixel_bytes(std::uint64_t{10000} * 10000), codec_working_space() / 2);
  const std::string path = input("poster.png", large_png(10000, 10000));
  std::latch start(2);
  Result<BrandingAssets> saved = fail("not run");
  std::thread save([&] {
    start.arrive_and_wait();
    saved = validate_and_prepare_branding(path, true);
  });
  start.arrive_and_wait();
  auto checked = validate_branding_image(path);
  save.join();
  ASSERT_TRUE(checked.ok()) << checked.error();
  ASSERT_TRUE(saved.ok()) << saved.error();
  for (const BrandingValidation& v : {*checked, saved->validation}) {
    EXPECT_TRUE(v.ok);
    EXPECT_THAT(v.errors, IsEmpty());
    EXPECT_EQ(v.width, 10000u);
    EXPECT_EQ(v.height, 10000u);
  }
  EXPECT_EQ(png_header(icon()).width, kIconSide);
  EXPECT_EQ(png_header(logo()).width, kInvoiceLogoBound);
}

TEST_F(BrandingTest, SquarePngGivesAnRgbaIconAndAnEnlargedLogo) {
  auto assets = validate_and_prepare_branding(input("logo.png", solid_image(1024, 1024, kRed)), true);
  ASSERT_TRUE(assets.ok()) << assets.error();
  EXPECT_TRUE(assets->validation.ok);
  EXPECT_THAT(assets->validation.warnings, IsEmpty());

  const PngHeader icon_header = png_header(icon());
  EXPECT_EQ(icon_header.width, 256u);
  EXPECT_EQ(icon_header.height, 256u);
  EXPECT_EQ(icon_header.bit_depth, 8);
  EXPECT_EQ(icon_header.colour_type, 6);
  const Pixels icon_pixels = png_pixels(icon());
  for (auto [x, y] : {std::pair{0u, 0u}, {128u, 128u}, {255u, 255u}}) {
    const Rgba p = icon_pixels.at(x, y);
    EXPECT_NEAR(p.r, kRed.r, 2);
    EXPECT_NEAR(p.g, kRed.g, 2);
    EXPECT_NEAR(p.b, kRed.b, 2);
    EXPECT_EQ(p.a, 255);
  }

  const PngHeader logo_header = png_header(logo());
  EXPECT_EQ(logo_header.width, 1600u);
  EXPECT_EQ(logo_header.height, 1600u);
  // No temporary file is left beside the two images.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(branding())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_THAT(names, ElementsAre("consultant-icon.png", "consultant-invoice-logo.png"));
}

// A wide logo sits in the middle half of the icon's height with transparent bands above and
// below; a tall one likewise between bands left and right. The Lanczos kernel reaches about
// three pixels past an edge, so rows near it are not checked.
TEST_F(BrandingTest, NonSquareLogosArePaddedToTheMiddleOfTheIcon) {
  struct Case {
    const char* name;
    std::string bytes;
    std::uint32_t logo_w, logo_h;
    bool wide;
    std::uint32_t band_begin, band_end;  // the image's rows (or columns) in the icon
  };
  const Case cases[] = {
      {"wide.jpg", solid_image(2048, 1024, kRed, {.coder = "JPEG"}), 1600, 800, true, 64, 192},
      {"tall.png", solid_image(1024, 2048, kRed), 800, 1600, false, 64, 192},
      // Above the canvas bound the logo is scaled down before padding; the layout is the same.
      {"very-tall.png", solid_image(1024, 8192, kRed), 200, 1600, false, 112, 144},
  };
  for (const auto& c : cases) {
    auto assets = validate_and_prepare_branding(input(c.name, c.bytes), true);
    ASSERT_TRUE(assets.ok()) << c.name << ": " << assets.error();
    const Pixels p = png_pixels(icon());
    ASSERT_EQ(p.width, 256u);
    ASSERT_EQ(p.height, 256u);
    for (std::uint32_t i = 0; i < 256; ++i) {
      const std::uint32_t across = 128;
      const Rgba px = c.wide ? p.at(across, i) : p.at(i, across);
      if (i + 4 < c.band_begin || i >= c.band_end + 4) {
        EXPECT_EQ(px.a, 0) << c.name << " at " << i;
      } else if (i >= c.band_begin + 4 && i + 4 < c.band_end) {
        EXPECT_EQ(px.a, 255) << c.name << " at " << i;
        EXPECT_NEAR(px.r, kRed.r, 3) << c.name << " at " << i;
      }
    }
    const PngHeader logo_header = png_header(logo());
    EXPECT_EQ(logo_header.width, c.logo_w) << c.name;
    EXPECT_EQ(logo_header.height, c.logo_h) << c.name;
  }
}

TEST_F(BrandingTest, InvoiceLogoKeepsTheDecodedColourType) {
  struct Case {
    const char* name;
    std::string bytes;
    int colour_type;
    int bit_depth;
  };
  const Rgba half{90, 120, 150, 128};
  const Case cases[] = {
      {"rgba.png", solid_image(1024, 1024, half), 6, 8},
      {"rgb.png", solid_image(1024, 1024, kRed, {.png_colour_type = "2"}), 2, 8},
      {"grey.png", solid_image(1024, 1024, {90, 90, 90, 255}, {.png_colour_type = "0"}), 0, 8},
      {"grey-alpha.png", solid_image(1024, 1024, {90, 90, 90, 128}, {.png_colour_type = "4"}), 4, 8},
      // 8-bit whatever the depth it came in: 16-bit samples without the gamma chunk the written
      // file leaves out would read as linear light, and print pale.
      {"rgba16.png", solid_image(1024, 1024, half, {.png_colour_type = "6", .png_bit_depth = "16"}), 6, 8},
      {"grey16.png", solid_image(1024, 1024, {90, 90, 90, 255}, {.png_colour_type = "0", .png_bit_depth = "16"}), 0, 8},
      {"rgb.jpg", solid_image(1024, 1024, kRed, {.coder = "JPEG"}), 2, 8},
      {"grey.jpg", solid_image(1024, 1024, {90, 90, 90, 255}, {.coder = "JPEG", .grey = true}), 0, 8},
      {"rgb.bmp", solid_image(1024, 1024, kRed, {.coder = "BMP", .opaque = true}), 2, 8},
      // An icon's largest entry, taken from between the others.
      {"entries.ico",
       ico_of({{16, solid_image(16, 16, {90, 90, 90, 255}, {.png_colour_type = "0"})},
               {1024, solid_image(1024, 1024, kRed, {.png_colour_type = "2"})},
               {32, solid_image(32, 32, {90, 90, 90, 255}, {.png_colour_type = "0"})}}),
       2, 8},
  };
  for (const auto& c : cases) {
    auto assets = validate_and_prepare_branding(input(c.name, c.bytes), true);
    ASSERT_TRUE(assets.ok()) << c.name << ": " << assets.error();
    const PngHeader logo_header = png_header(logo());
    EXPECT_EQ(logo_header.colour_type, c.colour_type) << c.name;
    EXPECT_EQ(logo_header.bit_depth, c.bit_depth) << c.name;
    // The icon is 8-bit RGBA whatever the logo was.
    const PngHeader icon_header = png_header(icon());
    EXPECT_EQ(icon_header.colour_type, 6) << c.name;
    EXPECT_EQ(icon_header.bit_depth, 8) << c.name;
  }
}

TEST(InvoiceLogoSize, FitsTheBoundKeepingTheAspect) {
  struct Case {
    ImageSize image, want;
  };
  const Case cases[] = {
      {{1024, 1024}, {1600, 1600}},
      {{2048, 1024}, {1600, 800}},
      {{1024, 2048}, {800, 1600}},
      {{3000, 1025}, {1600, 547}},  // 546.67 rounds up
      {{16384, 1024}, {1600, 100}},
      {{16384, 1}, {1600, 1}},  // at least one pixel
      {{1600, 1600}, {1600, 1600}},
  };
  for (const auto& c : cases) {
    const ImageSize got = invoice_logo_size(c.image);
    EXPECT_EQ(got.width, c.want.width) << c.image.width << "x" << c.image.height;
    EXPECT_EQ(got.height, c.want.height) << c.image.width << "x" << c.image.height;
  }
}

// When the second image cannot be written the earlier pair stays as it was: never a new icon
// beside an old invoice logo.
TEST_F(BrandingTest, AFailedWriteKeepsTheEarlierPair) {
  fs::create_directories(branding());
  write_bytes((branding() / "consultant-icon.png").string(), "old icon");
  write_bytes((branding() / "consultant-invoice-logo.png").string(), "old logo");
  // A folder where the logo's temporary file must go makes its write fail.
  fs::create_directories(branding() / "consultant-invoice-logo.png.new");
  write_bytes((branding() / "consultant-invoice-logo.png.new" / "keep").string(), "x");

  auto assets = validate_and_prepare_branding(input("logo.png", solid_image(1024, 1024, kRed)), true);
  ASSERT_FALSE(assets.ok());
  EXPECT_EQ(assets.error(), "Cannot save " + (branding() / "consultant-invoice-logo.png.new").string() +
                                ": it is a folder, not a file");
  EXPECT_EQ(icon(), "old icon");
  EXPECT_EQ(logo(), "old logo");
  EXPECT_FALSE(fs::exists(branding() / "consultant-icon.png.new"));
}

TEST_F(BrandingTest, AFolderThatCannotBeMadeGivesTheSystemText) {
  write_bytes((root_ / "data" / "tallyvane").string(), "a file where the folder should be");
  auto assets = validate_and_prepare_branding(input("logo.png", solid_image(1024, 1024, kRed)), true);
  ASSERT_FALSE(assets.ok());
  EXPECT_THAT(assets.error(), HasSubstr("os error"));
}

TEST_F(BrandingTest, ValidationIsOneCompactObjectInFieldOrder) {
  const std::string folder = (root_ / "data\xff").string();
  fs::create_directories(folder);
  ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
  auto v = validate_branding_image(input("logo.bmp", solid_image(1200, 1024, kRed, {.coder = "BMP"})));
  ASSERT_TRUE(v.ok()) << v.error();
  const std::string shown = (root_ / "data").string() + "\xef\xbf\xbd/tallyvane/branding/";
  EXPECT_EQ(json::to_compact(*v),
            "{\"ok\":true,\"errors\":[],\"warnings\":[\"Image is not square: 1200x1024. The app icon will be "
            "padded to a square.\",\"Format Bmp will be converted to PNG for the app icon and invoice logo.\"],"
            "\"width\":1200,\"height\":1024,\"format\":\"Bmp\",\"iconPath\":\"" +
                shown + "consultant-icon.png\",\"invoiceLogoPath\":\"" + shown + "consultant-invoice-logo.png\"}");
}

}  // namespace
}  // namespace tv
