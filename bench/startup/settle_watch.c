/* Start-up timing from outside: starts a program and watches the whole X screen until nothing on it
 * has changed for a quiet spell, then ends the program and prints, in milliseconds, the time from
 * the launch to the last change of the screen's pixels, and then the time to the last change of at
 * least 1% of them: when the screen was drawn, apart from small late changes such as the overlay
 * scroll bars that fade out a while after a page is shown. Every damage report of the server leads
 * to one capture of the screen; only a capture that differs from the one before counts as a change,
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

/* The screen as last captured, one 32-bit word per pixel. */
struct Screen {
  uint32_t* pixels;
  size_t count;
};

/* Captures the screen into `screen` and answers how many of its pixels differ from the capture
 * before (all of them the first time). */
static size_t capture(Display* display, Window root, int width, int height, struct Screen* screen) {
  XImage* image = XGetImage(display, root, 0, 0, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
  if (!image) return 0;
  const size_t count = (size_t)image->bytes_per_line * (size_t)image->height / 4;
  const uint32_t* data = (const uint32_t*)image->data;
  size_t changed = 0;
  if (screen->count != count) {
    free(screen->pixels);
    screen->pixels = malloc(count * sizeof *screen->pixels);
    screen->count = screen->pixels ? count : 0;
    changed = count;
    for (size_t i = 0; i < screen->count; ++i) screen->pixels[i] = data[i];
  } else {
    for (size_t i = 0; i < count; ++i) {
      if (screen->pixels[i] != data[i]) {
        ++changed;
        screen->pixels[i] = data[i];
      }
    }
  }
  XDestroyImage(image);
  return changed;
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
  struct Screen screen = {NULL, 0};
  capture(display, root, width, height, &screen);
  const size_t drawn_at_least = (size_t)width * (size_t)height / 100;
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
  double last_drawn = -1;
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
    const size_t changed = capture(display, root, width, height, &screen);
    if (changed > 0) {
      last_change = reported;
      if (changed >= drawn_at_least) last_drawn = reported;
      if (verbose) fprintf(stderr, "change %.1f (%zu pixels)\n", reported - start, changed);
    }
  }
  kill(child, SIGTERM);
  int child_status = 0;
  while (waitpid(child, &child_status, 0) < 0 && errno == EINTR) {
  }
  if (status == 0) printf("%.1f %.1f\n", last_change - start, (last_drawn >= 0 ? last_drawn : last_change) - start);
  free(screen.pixels);
  XDamageDestroy(display, damage);
  XCloseDisplay(display);
  return status;
}
