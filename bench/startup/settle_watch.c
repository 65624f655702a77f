/* Start-up timing from outside: starts a program and watches the whole X screen until nothing on it
 * has changed for a quiet spell, then ends the program and prints, in milliseconds, the time from
 * the launch to the last change of the screen's pixels. Every damage report of the server leads to
 * one capture of the screen; only a capture that differs from the one before counts as a change,
 * dated at the first damage report that led to it. Any two programs are timed the same way.
 *   settle_watch QUIET_MS TIMEOUT_MS PROGRAM [ARGS...]
 * With SETTLE_WATCH_CHANGES=1 in the environment every change is listed on the error stream.
 * Exits 1 when the screen never settled or the program ended on its own. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static uint64_t screen_hash(Display* display, Window root, int width, int height) {
  XImage* image = XGetImage(display, root, 0, 0, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
  if (!image) return 0;
  uint64_t hash = 1469598103934665603ull;
  const size_t words = (size_t)image->bytes_per_line * (size_t)image->height / 8;
  const uint64_t* data = (const uint64_t*)image->data;
  for (size_t i = 0; i < words; ++i) hash = (hash ^ data[i]) * 1099511628211ull;
  XDestroyImage(image);
  return hash;
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: settle_watch QUIET_MS TIMEOUT_MS PROGRAM [ARGS...]\n");
    return 2;
  }
  const double quiet = atof(argv[1]);
  const double timeout = atof(argv[2]);
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "settle_watch: cannot open the display\n");
    return 2;
  }
  int damage_event = 0, damage_error = 0;
  if (!XDamageQueryExtension(display, &damage_event, &damage_error)) {
    fprintf(stderr, "settle_watch: the X server has no DAMAGE extension\n");
    return 2;
  }
  const Window root = DefaultRootWindow(display);
  const int width = DisplayWidth(display, DefaultScreen(display));
  const int height = DisplayHeight(display, DefaultScreen(display));
  Damage damage = XDamageCreate(display, root, XDamageReportNonEmpty);
  uint64_t last_hash = screen_hash(display, root, width, height);
  XSync(display, False);

  const double start = now_ms();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[3], argv + 3);
    perror("settle_watch: exec");
    _exit(127);
  }
  const char* list = getenv("SETTLE_WATCH_CHANGES");
  const int verbose = list && list[0] == '1';
  double last_change = -1;
  int status = 1;
  for (;;) {
    const double t = now_ms();
    if (last_change >= 0 && t - last_change >= quiet) {
      status = 0;
      break;
    }
    if (t - start >= timeout) {
      fprintf(stderr, "settle_watch: the screen did not settle within %.0f ms\n", timeout);
      break;
    }
    int child_status = 0;
    if (waitpid(child, &child_status, WNOHANG) == child) {
      fprintf(stderr, "settle_watch: the program ended before the screen settled\n");
      return 1;
    }
    struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    if (!XPending(display)) poll(&fd, 1, 20);
    if (!XPending(display)) continue;
    const double reported = now_ms();
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
    }
    XDamageSubtract(display, damage, None, None);
    const uint64_t hash = screen_hash(display, root, width, height);
    if (hash != last_hash) {
      last_hash = hash;
      last_change = reported;
      if (verbose) fprintf(stderr, "change %.1f\n", reported - start);
    }
  }
  kill(child, SIGTERM);
  int child_status = 0;
  while (waitpid(child, &child_status, 0) < 0 && errno == EINTR) {
  }
  if (status == 0) printf("%.1f\n", last_change - start);
  XDamageDestroy(display, damage);
  XCloseDisplay(display);
  return status;
}
