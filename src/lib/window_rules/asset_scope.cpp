// The asset scheme's scope check. Kept free of GLib so the whole rule is one readable,
// testable function; the percent decoding is the few lines it needs.
#include "lib/window_rules/asset_scope.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>

namespace tv {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decodes once; a broken escape or a NUL byte is no path at all.
std::optional<std::string> percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = hex_value(text[i + 1]);
      const int low = hex_value(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      c = static_cast<char>(high * 16 + low);
      i += 2;
    }
    if (c == '\0') return std::nullopt;
    out += c;
  }
  return out;
}

std::optional<std::string> canonical(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}

}  // namespace

Result<std::string> resolve_asset_path(std::string_view uri_path, std::string_view local_data_folder) {
  // The address's own path separator comes first; what follows is the encoded file path.
  if (uri_path.starts_with("/")) uri_path.remove_prefix(1);
  const std::optional<std::string> path = percent_decode(uri_path);
  if (!path) return fail("The asset address is not a valid path");
  if (!path->starts_with("/")) return fail("The asset path is not absolute");
  if (local_data_folder.empty()) return fail("Cannot determine the local data folder");

  const std::optional<std::string> root = canonical(std::string(local_data_folder) + "/tallyvane");
  if (!root) return fail("The application's data folder does not exist");
  const std::optional<std::string> file = canonical(*path);
  if (!file) return fail("The asset does not exist");
  // A component prefix: ".../share/tallyvane-other/x" is not inside ".../share/tallyvane".
  if (!file->starts_with(*root + "/")) return fail("The asset lies outside the application's data folder");
  struct stat info {};
  if (stat(file->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return fail("The asset is not a file");
  return *file;
}

}  // namespace tv
