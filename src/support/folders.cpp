// The user's folders on Linux, after the XDG base directory and user directory conventions.
// No library reads user-dirs.dirs without also pulling in GLib, which the core never uses, so
// its few lines are read here.
#include "support/folders.h"

#include <cstdlib>
#include <string_view>

#include "support/files.h"

namespace tv {

namespace {

std::optional<std::string> env(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

// A base-directory variable counts only when it holds an absolute path; a relative one is
// ignored, as the convention asks.
std::optional<std::string> absolute_env(const char* name) {
  auto value = env(name);
  if (!value || value->front() != '/') return std::nullopt;
  return value;
}

std::optional<std::string> home() { return env("HOME"); }

std::string_view trim_blank(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view without_trailing_slashes(std::string_view s) {
  while (s.size() > 1 && s.back() == '/') s.remove_suffix(1);
  return s;
}

// The value of one line `KEY="value"` of user-dirs.dirs, or nothing when the line names the
// folder in a form the file does not use ("$HOME/..." or an absolute path, in double quotes,
// with backslash escapes) or points it at the home folder, which is how a user turns a folder
// off.
std::optional<std::string> user_dir_value(std::string_view quoted,
                                          const std::optional<std::string>& home_folder) {
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return std::nullopt;
  std::string_view inner = quoted.substr(1, quoted.size() - 2);
  // "$HOME" is recognised before the escapes are undone, so "\$HOME" stays the literal text.
  constexpr std::string_view kHome = "$HOME";
  bool in_home = inner.substr(0, kHome.size()) == kHome &&
                 (inner.size() == kHome.size() || inner[kHome.size()] == '/');
  if (in_home) inner.remove_prefix(kHome.size());
  std::string unescaped;
  for (std::size_t i = 0; i < inner.size(); ++i) {
    if (inner[i] == '\\' && i + 1 < inner.size()) ++i;
    unescaped.push_back(inner[i]);
  }
  std::string path;
  if (in_home) {
    if (!home_folder) return std::nullopt;
    path = *home_folder + unescaped;
  } else if (!unescaped.empty() && unescaped.front() == '/') {
    path = unescaped;
  } else {
    return std::nullopt;
  }
  path = std::string(without_trailing_slashes(path));
  if (home_folder && path == without_trailing_slashes(*home_folder)) return std::nullopt;
  return path;
}

// The folder that user-dirs.dirs names under `key`, else $HOME/<fallback> when it exists.
std::optional<std::string> user_dir(std::string_view key, std::string_view fallback) {
  auto home_folder = home();
  std::optional<std::string> found;
  if (auto config = config_folder()) {
    // A few lines in practice; a bound keeps a damaged one from taking the memory.
    auto file = read_file(join_path(*config, "user-dirs.dirs"), std::uint64_t{1} << 20);
    if (file) {
      std::string_view rest = *file;
      while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || trim_blank(line.substr(0, eq)) != key) continue;
        // The last line for a key wins, also when it turns the folder off.
        found = user_dir_value(trim_blank(line.substr(eq + 1)), home_folder);
      }
    }
  }
  if (found) return found;
  if (home_folder) {
    std::string path = join_path(*home_folder, fallback);
    if (is_directory(path)) return path;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> local_data_folder() {
  if (auto xdg = absolute_env("XDG_DATA_HOME")) return xdg;
  if (auto h = home()) return join_path(*h, ".local/share");
  return std::nullopt;
}

std::optional<std::string> config_folder() {
  if (auto xdg = absolute_env("XDG_CONFIG_HOME")) return xdg;
  if (auto h = home()) return join_path(*h, ".config");
  return std::nullopt;
}

std::optional<std::string> downloads_folder() { return user_dir("XDG_DOWNLOAD_DIR", "Downloads"); }

std::optional<std::string> documents_folder() {
  return user_dir("XDG_DOCUMENTS_DIR", "Documents");
}

}  // namespace tv
