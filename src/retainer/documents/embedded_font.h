// The TrueType font built into the program for the PDF invoice's money texts.
#pragma once

#include <string_view>

namespace tv {

// The bytes of DejaVu Sans (Book), as the font file holds them.
std::string_view dejavu_sans_font_bytes();

}  // namespace tv
