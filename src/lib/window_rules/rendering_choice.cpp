// How the web view draws when the machine has no graphics processor.
#include "lib/window_rules/rendering_choice.h"

#include <system_error>

namespace tv {
namespace {

constexpr EnvironmentSetting kProcessorDrawing[] = {
    {"WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1"},
    {"WEBKIT_DISABLE_DMABUF_RENDERER", "1"},
};

}  // namespace

bool has_render_node(const std::filesystem::path& dri_folder) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dri_folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

std::vector<EnvironmentSetting> rendering_settings(bool render_node,
                                                   const std::function<bool(std::string_view)>& is_set) {
  std::vector<EnvironmentSetting> settings;
  if (render_node) return settings;
  for (const auto& setting : kProcessorDrawing) {
    if (!is_set(setting.name)) settings.push_back(setting);
  }
  return settings;
}

}  // namespace tv
