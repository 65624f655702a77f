// Base64 of RFC 4648 (standard alphabet, "=" padding, no line breaks), for the logo's data URL.
#pragma once

#include <string>
#include <string_view>

namespace tv {

std::string base64_encode(std::string_view bytes);

}  // namespace tv
