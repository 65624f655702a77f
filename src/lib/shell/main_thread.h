// The one hand-off from a worker thread to the main thread, the only one that touches GTK and
// WebKit.
#pragma once

#include <functional>

namespace tv {

// Runs `task` on the thread that runs the default main context, at its next turn; the task
// (and everything it holds) is also let go there.
void post_to_main(std::function<void()> task);

}  // namespace tv
