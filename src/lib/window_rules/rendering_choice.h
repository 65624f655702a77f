// How the web view draws on a machine without a graphics processor. There WebKit's default path
// draws through OpenGL emulated on the processor (Mesa's llvmpipe), and compiling its shaders alone
// costs more at start-up than drawing the first screen directly; drawing on the processor into
// shared memory is the faster road. WebKit reads these variables once, when it starts, so the
// choice is made before the first window. A variable the user set is left as it is.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace tv {

struct EnvironmentSetting {
  std::string_view name;
  std::string_view value;
};

// Whether `dri_folder` holds a render node (renderD128, ...), the device a graphics processor
// offers for drawing.
bool has_render_node(const std::filesystem::path& dri_folder = "/dev/dri");

// The variables to set before WebKit starts: none when a render node is there; otherwise the
// processor-drawing ones that `is_set` does not already name.
std::vector<EnvironmentSetting> rendering_settings(bool render_node,
                                                   const std::function<bool(std::string_view)>& is_set);

}  // namespace tv
