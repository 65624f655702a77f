// Paths written by the export commands in this run.
#include "lib/commands/export_registry.h"

#include <filesystem>
#include <system_error>

namespace tv {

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

}  // namespace tv
