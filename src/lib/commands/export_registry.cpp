// Paths written by the export commands in this run, and the checks before one is opened.
#include "lib/commands/export_registry.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "lib/window_rules/shell_commands.h"
#include "support/files.h"
#include "support/text.h"

namespace tv {

namespace {

std::string lower_extension(const std::string& path) {
  return ascii_lower(std::filesystem::path(path).extension().string());
}

}  // namespace

std::string ExportRegistry::key(const std::string& path) {
  std::error_code ec;
  auto canonical = std::filesystem::weakly_canonical(std::filesystem::path(path), ec);
  if (ec) return std::filesystem::path(path).lexically_normal().string();
  return canonical.string();
}

void ExportRegistry::remember(const std::string& path) {
  auto k = key(path);
  std::lock_guard lock(mutex_);
  paths_.insert(std::move(k));
}

bool ExportRegistry::contains(const std::string& path) const {
  auto k = key(path);
  std::lock_guard lock(mutex_);
  return paths_.count(k) != 0;
}

Result<std::string> path_to_open(std::string_view path) {
  const std::string given(path);
  if (auto named = check_no_nul(given); !named) return named.take_error();
  if (given.empty() || !path_exists(given)) return fail(std::string(kFileDoesNotExistText) + given);
  static constexpr std::string_view kOpenable[] = {".pdf", ".html", ".csv", ".json"};
  const std::string ext = lower_extension(given);
  if (!is_regular_file(given) || std::find(std::begin(kOpenable), std::end(kOpenable), ext) == std::end(kOpenable)) {
    return fail(std::string(kNotAnExportedFileText) + given);
  }
  std::error_code ec;
  std::string absolute = std::filesystem::absolute(given, ec).lexically_normal().string();
  if (ec) return fail(std::string(kFailedToOpenFileText) + ec.message());
  return absolute;
}

}  // namespace tv
