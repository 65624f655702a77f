// The media type each file of the page is served with. Chosen by extension from a fixed table,
// never guessed from the content: a module script served as anything but JavaScript never runs.
#pragma once

#include <string_view>

namespace tv {

inline constexpr std::string_view kUnknownMediaType = "application/octet-stream";

// By the extension of the last path segment, ignoring case; kUnknownMediaType otherwise.
std::string_view media_type_for(std::string_view path);

}  // namespace tv
