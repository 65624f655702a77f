// What the two files of the image codec share (image_codec_setup.cpp, the codec's set-up, its
// formats and the texts of what it cannot read; image_codec.cpp, its image work): the image
// behind a RasterImage and the texts of a failure. Included by those files only.
#pragma once

#include <string>
#include <string_view>

#include <Magick++.h>

#include "retainer/branding/image_codec.h"

namespace tv {

struct RasterImage::Impl {
  Magick::Image image;
  PngColour colour;
};

namespace image_codec_detail {

inline constexpr std::string_view kNoImageText =
    "The image could not be read: its data is damaged or incomplete, or it is too large";
inline constexpr const char* kEmptyFileText =
    "The file is empty (0 bytes). Choose the image file of your logo (PNG, JPEG, GIF, WebP, BMP or ICO).";

// What the program knows of each format: its coder, its name in a sentence and the extension a
// file of it has.
struct FormatFacts {
  const char* coder;
  const char* name;
  const char* extension;
};

FormatFacts facts_of(ImageFormat format);

// What is wrong with a file the coder of `format` could not read, and what to do, in this
// program's words.
std::string unreadable_text(std::string_view bytes, ImageFormat format, MagickCore::ExceptionType severity);

// The library's text of an exception it recorded, without the source location it adds; the
// program's own text when the library gives none.
std::string exception_text(const MagickCore::ExceptionInfo& ex);

// Magick++ words its exceptions "<client>: reason (description)": the reason and description,
// cleaned as exception_text cleans them.
std::string magickpp_text(const Magick::Exception& e);

}  // namespace image_codec_detail

}  // namespace tv
