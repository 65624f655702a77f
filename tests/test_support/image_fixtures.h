// Small images made at run time for the image tests (no binary fixtures in the tree): encoded
// with the codec library itself, icons assembled by hand, and PNG headers read back as bytes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <Magick++.h>

#include "test_support/file_bytes.h"

namespace tv::testing {

struct Rgba {
  std::uint8_t r, g, b, a;
};

struct EncodeOptions {
  const char* coder = "PNG";
  // Colour type and bit depth of a PNG ("0" grey ... "6" RGBA); empty lets the coder choose.
  std::string png_colour_type;
  std::string png_bit_depth;
  bool grey = false;     // stored as a grey image (JPEG, PNG)
  bool opaque = false;   // no alpha channel
};

// An image of one colour, encoded by `options.coder`.
inline std::string solid_image(std::uint32_t width, std::uint32_t height, Rgba colour,
                               const EncodeOptions& options = {}) {
  std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = colour.r;
    pixels[i + 1] = colour.g;
    pixels[i + 2] = colour.b;
    pixels[i + 3] = colour.a;
  }
  Magick::Image image;
  image.read(width, height, "RGBA", Magick::CharPixel, pixels.data());
  if (options.opaque) image.matte(false);
  if (options.grey) image.colorSpace(MagickCore::GRAYColorspace);
  if (!options.png_colour_type.empty()) image.defineValue("png", "color-type", options.png_colour_type);
  if (!options.png_bit_depth.empty()) {
    image.defineValue("png", "bit-depth", options.png_bit_depth);
    image.depth(options.png_bit_depth == "16" ? 16 : 8);
  }
  image.magick(options.coder);
  Magick::Blob blob;
  image.write(&blob);
  return std::string(static_cast<const char*>(blob.data()), blob.length());
}

// An ICO container whose entries are the given PNG files (sides stored as 0 when >= 256).
inline std::string ico_of(const std::vector<std::pair<std::uint32_t, std::string>>& entries) {
  std::string out;
  auto put16 = [&](std::uint32_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
  };
  auto put32 = [&](std::uint32_t v) {
    put16(v & 0xffff);
    put16(v >> 16);
  };
  put16(0);
  put16(1);
  put16(static_cast<std::uint32_t>(entries.size()));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(entries.size());
  for (const auto& [side, png] : entries) {
    out += static_cast<char>(side >= 256 ? 0 : side);
    out += static_cast<char>(side >= 256 ? 0 : side);
    out += '\0';
    out += '\0';
    put16(1);
    put16(32);
    put32(static_cast<std::uint32_t>(png.size()));
    put32(offset);
    offset += static_cast<std::uint32_t>(png.size());
  }
  for (const auto& entry : entries) out += entry.second;
  return out;
}

inline std::uint32_t crc32(const std::string& bytes) {
  std::uint32_t crc = 0xffffffffu;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A real PNG whose header is rewritten to claim another size (its CRC kept valid), as a
// hostile file would.
inline std::string png_claiming(std::uint32_t width, std::uint32_t height, const EncodeOptions& options = {}) {
  std::string png = solid_image(8, 8, {10, 20, 30, 255}, options);
  auto put_be = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
  };
  put_be(16, width);
  put_be(20, height);
  put_be(29, crc32(png.substr(12, 17)));  // over "IHDR" and its 13 data bytes
  return png;
}

// A real JPEG whose frame header is rewritten to claim another size (at most 65535 a side).
inline std::string jpeg_claiming(std::uint16_t width, std::uint16_t height) {
  std::string jpeg = solid_image(16, 16, {10, 20, 30, 255}, {.coder = "JPEG"});
  for (std::size_t at = 2; at + 9 < jpeg.size();) {
    const unsigned char marker = static_cast<unsigned char>(jpeg[at + 1]);
    if (marker >= 0xC0 && marker <= 0xC2) {
      jpeg[at + 5] = static_cast<char>(height >> 8);
      jpeg[at + 6] = static_cast<char>(height & 0xff);
      jpeg[at + 7] = static_cast<char>(width >> 8);
      jpeg[at + 8] = static_cast<char>(width & 0xff);
      break;
    }
    at += 2 + ((static_cast<unsigned char>(jpeg[at + 2]) << 8) | static_cast<unsigned char>(jpeg[at + 3]));
  }
  return jpeg;
}

// A GIF of a few dozen bytes whose screen and one image claim width x height, with the
// compressed data of a handful of pixels: its header reads, its picture does not.
inline std::string gif_claiming(std::uint16_t width, std::uint16_t height) {
  std::string gif = "GIF89a";
  auto put16 = [&](std::uint16_t v) {
    gif += static_cast<char>(v & 0xff);
    gif += static_cast<char>(v >> 8);
  };
  put16(width);
  put16(height);
  gif += std::string("\x80\0\0", 3);                // a global palette of two colours
  gif += std::string("\0\0\0\xff\xff\xff", 6);
  gif += std::string("!\xf9\x04\0\0\0\0\0", 8);     // a graphic control extension
  gif += ',';
  put16(0);
  put16(0);
  put16(width);
  put16(height);
  gif += '\0';
  gif += std::string("\x02\x04\x84\x8f\xa9\x0b\0", 7);  // LZW data of a few pixels, then the end of data
  gif += ';';
  return gif;
}

// What a PNG file's header says.
struct PngHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bit_depth = 0;
  int colour_type = -1;  // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
};

inline PngHeader png_header(const std::string& png) {
  PngHeader h;
  if (png.size() < 26 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return h;
  auto be = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(png[at + i]);
    return v;
  };
  h.width = be(16);
  h.height = be(20);
  h.bit_depth = static_cast<unsigned char>(png[24]);
  h.colour_type = static_cast<unsigned char>(png[25]);
  return h;
}

// The 8-bit RGBA pixels of a PNG, row by row.
struct Pixels {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
  Rgba at(std::uint32_t x, std::uint32_t y) const {
    const std::size_t i = (std::size_t{y} * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
};

inline Pixels png_pixels(const std::string& png) {
  Magick::Blob blob(png.data(), png.size());
  Magick::Image image;
  image.magick("PNG");
  image.read(blob);
  Pixels p;
  p.width = static_cast<std::uint32_t>(image.columns());
  p.height = static_cast<std::uint32_t>(image.rows());
  p.rgba.resize(std::size_t{p.width} * p.height * 4);
  image.write(0, 0, p.width, p.height, "RGBA", Magick::CharPixel, p.rgba.data());
  return p;
}

}  // namespace tv::testing
