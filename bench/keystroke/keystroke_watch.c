/* Keystrokes timed where the user types: real key presses from the X server (XTest) into the
 * focused cell of each target window, each timed from the press to the draw into the window
 * after which the row's total shows its new text, with the pixels drawn for the keystroke.
 * A target is a program's window, found by its process id, with two rectangles in window
 * coordinates: the edited cell and the row's total. The windows are placed side by side so
 * none hides another, and they take turns in blocks, so that a busy moment of the machine falls
 * on each; every window gets its warm-up keys first. The keys alternate between a digit and
 * BackSpace, so each one changes the total and the cell ends as it began.
 *   keystroke_watch KEYS WARMUP BLOCKS NAME:PID:X,Y,W,H:X,Y,W,H ...
 * Prints one JSON object: {"NAME": {"ms": [...], "pixels": [...]}, ...}. With
 * KEYSTROKE_WATCH_RECTS=1 it also lists, on the error stream, every rectangle each key drew,
 * to see which parts of the window a keystroke redraws.
 *
 * Damage to the window is what the X server reports the program drew into it (its raw
 * rectangles, summed; a pixel drawn twice counts twice). The drawing of one keystroke is counted
 * from the press until the window has been quiet for a moment after the total changed, but never
 * past kCountMs after the press, where the page's autosave starts drawing; the next key waits
 * until that is drawn too. */
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum {
  kMaxTargets = 8,
  kMaxKeys = 400,
};
static const double kQuietMs = 80;      /* a keystroke's drawing has ended */
static const double kCountMs = 290;     /* the page's autosave starts at 300 ms */
static const double kSettleMs = 250;    /* quiet before the next key */
static const double kNextKeyMs = 1000;  /* the least time from one key to the next */
static const double kTimeoutMs = 10000; /* a key whose total never changes */

typedef struct {
  int x, y, w, h;
} Rect;

typedef struct {
  const char* name;
  long pid;
  Window window;
  Damage damage;
  Rect cell, total;
  int keys_sent;
  int samples;
  double ms[kMaxKeys];
  double pixels[kMaxKeys];
} Target;

static Display* display;
static int damage_event;
/* KEYSTROKE_WATCH_RECTS=1 lists every rectangle drawn for a keystroke on the error stream. */
static int list_rects;

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static int parse_rect(const char* text, Rect* r) { return sscanf(text, "%d,%d,%d,%d", &r->x, &r->y, &r->w, &r->h) == 4; }

static int parse_target(char* spec, Target* t) {
  char* parts[4];
  for (int i = 0; i < 4; ++i) {
    parts[i] = strsep(&spec, ":");
    if (!parts[i]) return 0;
  }
  t->name = parts[0];
  t->pid = strtol(parts[1], NULL, 10);
  return t->pid > 0 && parse_rect(parts[2], &t->cell) && parse_rect(parts[3], &t->total);
}

/* The mapped top-level window whose _NET_WM_PID is `pid` (GDK sets it on its toplevels). */
static Window window_of(long pid) {
  const Atom property = XInternAtom(display, "_NET_WM_PID", False);
  Window root = DefaultRootWindow(display), parent, *children = NULL;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
    Atom type;
    int format;
    unsigned long items, left;
    unsigned char* data = NULL;
    if (XGetWindowProperty(display, children[i], property, 0, 1, False, XA_CARDINAL, &type, &format, &items, &left,
                           &data) == Success &&
        data && items == 1 && (long)*(unsigned long*)data == pid) {
      found = children[i];
    }
    if (data) XFree(data);
  }
  if (children) XFree(children);
  return found;
}

/* A hash of the pixels of `r` in `window`. */
static uint64_t pixels_of(Window window, Rect r) {
  XImage* image = XGetImage(display, window, r.x, r.y, (unsigned)r.w, (unsigned)r.h, AllPlanes, ZPixmap);
  if (!image) return 0;
  uint64_t hash = 1469598103934665603ull;
  for (int y = 0; y < image->height; ++y) {
    const unsigned char* line = (const unsigned char*)image->data + (size_t)y * (size_t)image->bytes_per_line;
    for (int x = 0; x < image->width * image->bits_per_pixel / 8; ++x) hash = (hash ^ line[x]) * 1099511628211ull;
  }
  XDestroyImage(image);
  return hash;
}

static int overlaps(const XRectangle* a, Rect b) {
  return a->x < b.x + b.w && b.x < a->x + a->width && a->y < b.y + b.h && b.y < a->y + a->height;
}

/* Reads every pending event; answers the pixels `t`'s window reported drawn, and whether any of
 * it touched the cell or the total. */
static double take_damage(Target* t, int* touched) {
  double drawn = 0;
  while (XPending(display)) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != damage_event + XDamageNotify) continue;
    const XDamageNotifyEvent* damage = (const XDamageNotifyEvent*)&event;
    if (damage->drawable != t->window) continue;
    drawn += (double)damage->area.width * damage->area.height;
    if (list_rects) {
      fprintf(stderr, " %d,%d %dx%d", damage->area.x, damage->area.y, damage->area.width, damage->area.height);
    }
    if (overlaps(&damage->area, t->cell) || overlaps(&damage->area, t->total)) *touched = 1;
  }
  return drawn;
}

/* Waits up to `ms` for the X connection to have something to read. */
static void wait_for_events(double ms) {
  if (XPending(display) || ms <= 0) return;
  struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
  poll(&fd, 1, (int)(ms + 0.5));
}

/* Waits until `t`'s window has drawn nothing for `quiet` ms, and at least until `not_before`. */
static void settle(Target* t, double quiet, double not_before) {
  double last = now_ms();
  const double give_up = last + kTimeoutMs;
  for (;;) {
    const double now = now_ms();
    if ((now - last >= quiet && now >= not_before) || now >= give_up) return;
    wait_for_events(10);
    int touched = 0;
    if (take_damage(t, &touched) > 0) last = now_ms();
  }
}

static KeyCode key_for(int n) { return XKeysymToKeycode(display, n % 2 ? XK_BackSpace : XK_1 + (n / 2) % 9); }

/* One key into `t`; records its time and pixels unless it is a warm-up key. Answers 0 when the
 * total never changed. */
static int keystroke(Target* t, int timed) {
  const uint64_t total_before = pixels_of(t->window, t->total);
  int touched = 0;
  take_damage(t, &touched);
  const KeyCode key = key_for(t->keys_sent++);
  const double start = now_ms();
  XTestFakeKeyEvent(display, key, True, CurrentTime);
  XTestFakeKeyEvent(display, key, False, CurrentTime);
  XFlush(display);
  if (list_rects) fprintf(stderr, "\n%s key %d:", t->name, t->keys_sent);
  double drawn = 0, end = -1, last = start;
  for (;;) {
    const double now = now_ms();
    if (end >= 0 && (now - last >= kQuietMs || now - start >= kCountMs)) break;
    if (now - start >= kTimeoutMs) break;
    wait_for_events(5);
    touched = 0;
    const double reported = now_ms();
    const double area = take_damage(t, &touched);
    if (area <= 0) continue;
    if (end < 0 || reported - start < kCountMs) drawn += area;
    last = reported;
    if (end < 0 && touched && pixels_of(t->window, t->total) != total_before) end = reported;
  }
  if (list_rects) fprintf(stderr, "\n");
  if (end < 0) {
    fprintf(stderr, "keystroke_watch: the total of %s never changed\n", t->name);
    return 0;
  }
  if (timed && t->samples < kMaxKeys) {
    t->ms[t->samples] = end - start;
    t->pixels[t->samples] = drawn;
    t->samples++;
  }
  settle(t, kSettleMs, start + kNextKeyMs);
  return 1;
}

static void focus(Target* t) {
  XRaiseWindow(display, t->window);
  XSetInputFocus(display, t->window, RevertToPointerRoot, CurrentTime);
  XSync(display, False);
  /* The window draws its focused look (the caret comes back) before the first key. */
  settle(t, kSettleMs, now_ms() + 300);
}

static void print_list(const double* values, int n) {
  printf("[");
  for (int i = 0; i < n; ++i) printf("%s%.2f", i ? ", " : "", values[i]);
  printf("]");
}

int main(int argc, char** argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: keystroke_watch KEYS WARMUP BLOCKS NAME:PID:X,Y,W,H:X,Y,W,H ...\n");
    return 2;
  }
  const int keys = atoi(argv[1]), warmup = atoi(argv[2]), blocks = atoi(argv[3]);
  const int count = argc - 4;
  if (keys <= 0 || keys > kMaxKeys || warmup < 0 || blocks <= 0 || count > kMaxTargets) {
    fprintf(stderr, "keystroke_watch: bad counts\n");
    return 2;
  }
  const char* rects = getenv("KEYSTROKE_WATCH_RECTS");
  list_rects = rects && rects[0] == '1';
  display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "keystroke_watch: cannot open the display\n");
    return 2;
  }
  int damage_error = 0, xtest_event, xtest_error, major, minor;
  if (!XDamageQueryExtension(display, &damage_event, &damage_error) ||
      !XTestQueryExtension(display, &xtest_event, &xtest_error, &major, &minor)) {
    fprintf(stderr, "keystroke_watch: the X server lacks DAMAGE or XTEST\n");
    return 2;
  }
  static Target targets[kMaxTargets];
  const int screen_width = DisplayWidth(display, DefaultScreen(display));
  int x = 0, y = 0, row_height = 0;
  for (int i = 0; i < count; ++i) {
    Target* t = &targets[i];
    if (!parse_target(argv[4 + i], t)) {
      fprintf(stderr, "keystroke_watch: bad target %s\n", argv[4 + i]);
      return 2;
    }
    t->window = window_of(t->pid);
    if (!t->window) {
      fprintf(stderr, "keystroke_watch: no window of process %ld\n", t->pid);
      return 1;
    }
    XWindowAttributes attributes;
    XGetWindowAttributes(display, t->window, &attributes);
    if (x > 0 && x + attributes.width > screen_width) {
      x = 0;
      y += row_height;
      row_height = 0;
    }
    XMoveWindow(display, t->window, x, y);
    x += attributes.width;
    if (attributes.height > row_height) row_height = attributes.height;
    t->damage = XDamageCreate(display, t->window, XDamageReportRawRectangles);
  }
  XSync(display, False);

  int failed = 0;
  for (int i = 0; i < count; ++i) {
    focus(&targets[i]);
    for (int k = 0; k < warmup; ++k) failed |= !keystroke(&targets[i], 0);
  }
  const int per_block = (keys + blocks - 1) / blocks;
  for (int b = 0; b < blocks; ++b) {
    for (int i = 0; i < count; ++i) {
      focus(&targets[i]);
      for (int k = b * per_block; k < keys && k < (b + 1) * per_block; ++k) failed |= !keystroke(&targets[i], 1);
    }
  }

  printf("{");
  for (int i = 0; i < count; ++i) {
    printf("%s\"%s\": {\"ms\": ", i ? ", " : "", targets[i].name);
    print_list(targets[i].ms, targets[i].samples);
    printf(", \"pixels\": ");
    print_list(targets[i].pixels, targets[i].samples);
    printf("}");
    XDamageDestroy(display, targets[i].damage);
  }
  printf("}\n");
  XCloseDisplay(display);
  return failed;
}
