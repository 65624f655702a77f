// Holding the end-of-session signals back and reading them on the main loop: held in every
// thread, they wait in the process, where a signalfd on the main loop takes them; a thread that
// lets them through (the main thread while the desktop starts a program) takes them with GLib's
// handler, which hands them to the main loop too.
#include "lib/shell/session_signals.h"

#include <glib-unix.h>
#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace tv {
namespace {

constexpr int kSessionEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

sigset_t session_end_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kSessionEndSignals) sigaddset(&set, signal);
  return set;
}

// Whether the signals are held (a signalfd takes them), set once before any thread starts.
bool held = false;
// Both are touched on the main thread only.
std::function<void()>* session_ended = nullptr;
int letting_through = 0;

// Before anyone takes the signals, one ends the program as it would have without being held.
[[noreturn]] void end_by_default(int signal) {
  ::signal(signal, SIG_DFL);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal);
  ::raise(signal);
  pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  _exit(128 + signal);  // only should the signal not end it
}

gboolean on_held_signal(gint fd, GIOCondition, gpointer) {
  signalfd_siginfo info{};
  // A signal taken by GLib's handler meanwhile leaves nothing to read.
  while (::read(fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    if (!session_ended) end_by_default(static_cast<int>(info.ssi_signo));
    (*session_ended)();
  }
  return G_SOURCE_CONTINUE;
}

gboolean on_let_through_signal(gpointer) {
  (*session_ended)();
  return G_SOURCE_CONTINUE;
}

}  // namespace

void hold_session_end_signals() {
  if (held) return;
  const sigset_t set = session_end_set();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  const int fd = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd < 0) {
    // Nothing could take them held: they reach the program as before.
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    return;
  }
  held = true;
  // Read once the loop runs, on the thread that runs it.
  g_unix_fd_add(fd, G_IO_IN, on_held_signal, nullptr);
}

void on_session_end_signal(std::function<void()> ended) {
  if (session_ended) {
    *session_ended = std::move(ended);
    return;
  }
  // Kept until the process ends, as the sources that call it are.
  session_ended = new std::function<void()>(std::move(ended));
  // GLib's handler only marks the signal; the source runs on the main loop.
  for (const int signal : kSessionEndSignals) g_unix_signal_add(signal, on_let_through_signal, nullptr);
}

SessionSignalsLetThrough::SessionSignalsLetThrough() {
  if (!held || letting_through++ > 0) return;
  const sigset_t set = session_end_set();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

SessionSignalsLetThrough::~SessionSignalsLetThrough() {
  if (!held || --letting_through > 0) return;
  const sigset_t set = session_end_set();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace tv
