// The threads that the core's jobs run their side work on (side_threads.h), kept for the whole
// run once started: a job hands its work to one that is idle instead of starting a thread of its
// own each time.
#pragma once

#include <functional>

namespace tv {

// Runs `work` on a kept thread that is idle, or on a new one that is kept once the work is done;
// false, with nothing run, when no thread can be had. A new thread starts on another of the
// processors this process may use than the calling thread's, so that it works beside the caller
// at once and is woken there later.
bool run_on_kept_thread(std::function<void()> work);

}  // namespace tv
