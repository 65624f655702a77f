// The threads that the core's jobs run their side work on (side_threads.h), kept for the whole
// run once started: a job hands its work to one that is idle instead of starting a thread of its
// own each time; and how an object that threads of the run share is kept.
#pragma once

#include <pthread.h>

#include <functional>

namespace tv {

// An object that the threads of the run share: made on first use and never destroyed (one of
// them may still be using it as the process ends), and made anew in a child of fork(), which has
// none of its parent's threads and must find none of their state in it.
template <class T>
T& of_the_run() {
  static T* object = [] {
    ::pthread_atfork(nullptr, nullptr, [] { object = new T; });
    return new T;
  }();
  return *object;
}

// Runs `work` on a kept thread that is idle, or on a new one that is kept once the work is done;
// false, with nothing run, when no thread can be had. A new thread starts on another of the
// processors this process may use than the calling thread's, so that it works beside the caller
// at once and is woken there later.
bool run_on_kept_thread(std::function<void()> work);

}  // namespace tv
