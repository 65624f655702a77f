// The TrueType fonts built into the program, in which every text of the PDF invoice is written.
#pragma once

#include <string_view>

namespace tv {

// The bytes of DejaVu Sans (Book), as the font file holds them.
std::string_view dejavu_sans_font_bytes();
// The bytes of DejaVu Sans Bold, from the same font package.
std::string_view dejavu_sans_bold_font_bytes();

}  // namespace tv
