// The page's media-type table.
#include "lib/window_rules/media_types.h"

#include <array>
#include <string>
#include <utility>

#include "support/text.h"

namespace tv {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes = {{
    {"html", "text/html"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"css", "text/css"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"svg", "image/svg+xml"},
    {"ico", "image/vnd.microsoft.icon"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"txt", "text/plain"},
}};

}  // namespace

std::string_view media_type_for(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return kUnknownMediaType;
  const std::string extension = ascii_lower(name.substr(dot + 1));
  for (const auto& [ext, type] : kTypes) {
    if (extension == ext) return type;
  }
  return kUnknownMediaType;
}

}  // namespace tv
