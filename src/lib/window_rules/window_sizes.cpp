// Fitting window "main"'s sizes to the work area of its monitor.
#include "lib/window_rules/window_sizes.h"

#include <algorithm>

namespace tv {
namespace {

struct Side {
  int initial;
  int minimum;
};

// One side: `room` is what the work area leaves for the content, or 0 or less when not known.
Side fit_side(int initial, int minimum, int room) {
  if (room <= 0) return {initial, minimum};
  const int fitted_minimum = std::min(minimum, room);
  return {std::clamp(initial, fitted_minimum, room), fitted_minimum};
}

}  // namespace

WindowSizes fit_window_sizes(const WindowSizes& wanted, WindowSize work_area, WindowSize frame) {
  // A frame as large as the work area leaves no room to go by: the side is then kept as asked.
  const auto room = [](int area, int taken) { return area <= 0 ? 0 : std::max(area - std::max(taken, 0), 0); };
  const Side width = fit_side(wanted.initial.width, wanted.minimum.width, room(work_area.width, frame.width));
  const Side height = fit_side(wanted.initial.height, wanted.minimum.height, room(work_area.height, frame.height));
  return {{width.initial, height.initial}, {width.minimum, height.minimum}};
}

}  // namespace tv
