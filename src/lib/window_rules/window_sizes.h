// Window "main"'s sizes on the monitor it stands on: the sizes it asks for, made to fit that
// monitor's work area, so that no part of the page can lie beyond the screen's edge at any scale.
// A 1920 by 1200 screen at twice the scale has room for 960 by 600 logical pixels, less than the
// window's own minimum; there the minimum gives way to the room.
#pragma once

namespace tv {

// A size in logical pixels (GTK's application pixels, CSS pixels in the page).
struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};

struct WindowSizes {
  WindowSize initial;
  WindowSize minimum;
  bool operator==(const WindowSizes&) const = default;
};

// The sizes for a window that asks for `wanted`, on a monitor whose work area (the screen less
// its panels) is `work_area`, with `frame` the room its decorations take beside its content (0
// while not known). Each side of the minimum is at most the room the work area leaves for the
// content; the initial size keeps within that room and is never below the minimum. A work area
// that is not known (a side of 0 or less) leaves that side as asked.
WindowSizes fit_window_sizes(const WindowSizes& wanted, WindowSize work_area, WindowSize frame);

}  // namespace tv
