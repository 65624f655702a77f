// The signals that end a session: SIGTERM, SIGHUP and SIGINT. A logout stops every process of the
// session at once, and a terminal's Ctrl+C or close reaches the whole process group, the web
// processes with it: they would die at once, and what the page holds with them, before the window
// could have the page save it. So the program holds these signals back in every thread from its
// start, and the web processes it starts inherit them held: they end when the program has ended
// and their connection to it closes. The program itself reads them on its main loop.
#pragma once

#include <functional>

namespace tv {

// Holds the signals back in the calling thread and so in every thread and process started from
// it later. Called first, before any thread starts. Until on_session_end_signal is called, each
// of them ends the program as it did before.
void hold_session_end_signals();

// From now on each of the signals calls `ended` on the main loop. Called on the main thread.
void on_session_end_signal(std::function<void()> ended);

// While one lives, the main thread takes the signals itself instead of holding them back: a
// program the desktop starts from it for the user (a viewer, the browser) must not inherit them
// held, or it would outlive the session. Lives on the main thread only, across the start of such
// a program.
class SessionSignalsLetThrough {
 public:
  SessionSignalsLetThrough();
  ~SessionSignalsLetThrough();
  SessionSignalsLetThrough(const SessionSignalsLetThrough&) = delete;
  SessionSignalsLetThrough& operator=(const SessionSignalsLetThrough&) = delete;
};

}  // namespace tv
