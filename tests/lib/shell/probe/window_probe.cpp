// A test build of the program: the real start-up and window, plus a probe that runs once the
// page has loaded. It checks from inside what only the process can see (the bridge's round
// trips, the icon, the minimum size, the navigation lock), writes its findings as JSON to the
// file named by --report, saves the page as a PNG to --snapshot, prints "READY" and waits:
// a line "close" (or the end) on standard input closes window "main". A second launch of it
// prints "SECOND-INSTANCE" in the first.
//
// With --script <file> it drives the page instead of the fixed checks (the report then tells the
// window's size, its least size and its monitor's work area as the page has loaded): the file is
// a list of steps, run in order once the page has loaded. A step is page script, run as the body of an
// async function; a line "//@step" ends one and starts the next, and a line
// "//@keys <key> <key> ..." is a step of real key presses, sent to the web view as GTK key
// events the way the keyboard gives them (names as GDK spells them: "a", "shift+A", "9",
// "space", "Tab", "Return", "BackSpace", "ctrl+s", "ctrl+shift+z", "alt+w"). The page handles
// keys on its own time, so the next page step waits for what they should have done. A line
// "//@click <css selector>" is a real press and release of the pointer's first button at the
// middle of the element the selector finds (the run stops when there is none). A line
// "//@close" asks to close window "main" as its title bar's button does, and the run goes on at
// once; a line "//@signal <TERM|HUP|INT>" sends the process that signal, as the end of a session
// does, and the run goes on at once; a line "//@signal-group <TERM|HUP|INT>" sends it to the whole
// process group, the web processes with it, as a logout or a terminal's Ctrl+C does (the probe then
// runs as a group of its own, named in the report's "processGroup", so the test is never in it);
// a line "//@question <key> ..." waits for the question a close asks, notes its texts in the
// report's "questions" and sends it the keys. The value the last page step returns lands in the
// report as "script"; a step that throws (or an unknown key, or a question that never comes) stops
// the run and lands there as "scriptError". The page is then saved to --snapshot too, unless the
// run ended by closing the window: the report is then written again, with "closed", once the
// window has closed and the program has ended.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/shell/app.h"
#include "lib/shell/main_window.h"

namespace {

// One step of a --script file.
struct ScriptStep {
  enum Kind { Page, Keys, Close, Signal, GroupSignal, Question, Click } kind = Page;
  std::string text;  // page script, the key names, the signal, or the selector of a click
};

struct Probe {
  std::string report_path;
  std::vector<ScriptStep> script;
  std::size_t next_step = 0;
  std::string snapshot_path;
  std::string inside_asset;
  std::string outside_asset;
  GtkApplication* app = nullptr;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  nlohmann::json report = nlohmann::json::object();
  bool started = false;
  // A close was asked for and no page step has run since: the window may be gone.
  bool closing = false;
  int question_polls = 0;
};

Probe probe;

void say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

void after(unsigned ms, void (*step)()) {
  g_timeout_add(ms, [](gpointer data) -> gboolean {
    reinterpret_cast<void (*)()>(data)();
    return G_SOURCE_REMOVE;
  }, reinterpret_cast<gpointer>(step));
}

// Page-side checks: every answer or refusal of the bridge, and two images over the asset scheme.
constexpr const char* kPageChecks = R"js(
  const waitUntil = async (ok, ms) => {
    const end = Date.now() + ms;
    while (!ok() && Date.now() < end) await new Promise((r) => setTimeout(r, 50));
    return ok();
  };
  const out = {};
  out.rootRendered = await waitUntil(() => {
    const root = document.getElementById("root");
    return !!root && root.childElementCount > 0;
  }, 15000);
  out.title = document.title;
  out.href = location.href;
  const bridge = window.__TALLYVANE__;
  out.bridgeType = typeof bridge;
  const call = async (cmd, a) => {
    try {
      return { ok: true, value: await bridge.invoke(cmd, a) };
    } catch (e) {
      return { ok: false, type: typeof e, error: e };
    }
  };
  out.version = await call("plugin:app|version");
  out.config = await call("get_config");
  out.changelog = await call("get_changelog");
  out.wrongCase = await call("Get_config");
  out.dialogSave = await call("plugin:dialog|save", {});
  out.dialogMessage = await call("plugin:dialog|message", {});
  out.windowClose = await call("plugin:window|close", {});
  out.openFileUrl = await call("plugin:opener|open_url", { url: "file:///etc/passwd" });
  out.convertedSrc = bridge.convertFileSrc("/tmp/a b/c.png");
  const load = (src) => new Promise((resolve) => {
    const img = new Image();
    img.onload = () => resolve(img.naturalWidth);
    img.onerror = () => resolve(-1);
    img.src = src;
  });
  out.insideImage = await load(bridge.convertFileSrc(inside) + "?v=3");
  out.outsideImage = await load(bridge.convertFileSrc(outside));
  // Left running on a worker thread: the settings point it at a server that never answers, so
  // the window closes while a command is still under way.
  bridge.invoke("check_for_update", { currentVersion: "0.1.0" });
  return JSON.stringify(out);
)js";

void finish() {
  std::ofstream(probe.report_path) << probe.report.dump(2);
  say("READY");
}

void on_snapshot(GObject* source, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (surface) {
    probe.report["snapshotSaved"] = cairo_surface_write_to_png(surface, probe.snapshot_path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
  } else {
    probe.report["snapshotSaved"] = false;
    g_clear_error(&error);
  }
  finish();
}

void check_restored_size() {
  int width = 0, height = 0;
  gtk_window_get_size(probe.window, &width, &height);
  probe.report["restoredSize"] = {width, height};
  webkit_web_view_get_snapshot(probe.view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                               on_snapshot, nullptr);
}

void check_shrunk_size() {
  GtkAllocation allocation{};
  gtk_widget_get_allocation(GTK_WIDGET(probe.view), &allocation);
  probe.report["shrunkView"] = {allocation.width, allocation.height};
  gtk_window_resize(probe.window, 1440, 640);
  after(700, check_restored_size);
}

void check_navigation_lock() {
  const char* uri = webkit_web_view_get_uri(probe.view);
  probe.report["uriAfterNavigation"] = uri ? uri : "";
  int width = 0, height = 0;
  gtk_window_get_size(probe.window, &width, &height);
  probe.report["initialSize"] = {width, height};
  GdkPixbuf* icon = gtk_window_get_icon(probe.window);
  probe.report["icon"] = icon ? nlohmann::json{gdk_pixbuf_get_width(icon), gdk_pixbuf_get_height(icon)} : nullptr;
  gtk_window_resize(probe.window, 800, 300);
  after(700, check_shrunk_size);
}

void on_page_checks(GObject* source, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (value && jsc_value_is_string(value)) {
    char* text = jsc_value_to_string(value);
    probe.report["page"] = nlohmann::json::parse(text, nullptr, false);
    g_free(text);
  } else {
    probe.report["pageError"] = error ? error->message : "no answer";
  }
  if (value) g_object_unref(value);
  g_clear_error(&error);

  // Foreign content must never replace the page: a link, a script and the API all try.
  webkit_web_view_evaluate_javascript(probe.view, "location.href = 'https://example.com/'; window.open('data:text/html,x');",
                                      -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  webkit_web_view_load_uri(probe.view, "file:///etc/passwd");
  after(1500, check_navigation_lock);
}

std::vector<ScriptStep> read_script(const std::string& path) {
  std::ifstream in(path);
  std::vector<ScriptStep> steps;
  std::string page;
  const auto flush_page = [&] {
    if (page.find_first_not_of(" \t\r\n") != std::string::npos) steps.push_back({ScriptStep::Page, page});
    page.clear();
  };
  constexpr std::string_view kKeys = "//@keys ";
  constexpr std::string_view kQuestion = "//@question ";
  constexpr std::string_view kClick = "//@click ";
  constexpr std::string_view kSignal = "//@signal ";
  constexpr std::string_view kGroupSignal = "//@signal-group ";
  for (std::string line; std::getline(in, line);) {
    if (line == "//@step") {
      flush_page();
    } else if (line.rfind(kKeys, 0) == 0) {
      flush_page();
      steps.push_back({ScriptStep::Keys, line.substr(kKeys.size())});
    } else if (line == "//@close") {
      flush_page();
      steps.push_back({ScriptStep::Close, ""});
    } else if (line.rfind(kSignal, 0) == 0) {
      flush_page();
      steps.push_back({ScriptStep::Signal, line.substr(kSignal.size())});
    } else if (line.rfind(kGroupSignal, 0) == 0) {
      flush_page();
      steps.push_back({ScriptStep::GroupSignal, line.substr(kGroupSignal.size())});
    } else if (line.rfind(kQuestion, 0) == 0) {
      flush_page();
      steps.push_back({ScriptStep::Question, line.substr(kQuestion.size())});
    } else if (line.rfind(kClick, 0) == 0) {
      flush_page();
      steps.push_back({ScriptStep::Click, line.substr(kClick.size())});
    } else {
      page += line + "\n";
    }
  }
  flush_page();
  return steps;
}

// Sends one key press and release to `widget`'s window through GTK's own event handling, as the
// window gets them from the display.
bool send_key(const std::string& spec, GtkWidget* widget) {
  guint modifiers = 0;
  std::string name = spec;
  for (;;) {
    if (name.rfind("ctrl+", 0) == 0 && name.size() > 5) {
      modifiers |= GDK_CONTROL_MASK;
      name.erase(0, 5);
    } else if (name.rfind("shift+", 0) == 0 && name.size() > 6) {
      modifiers |= GDK_SHIFT_MASK;
      name.erase(0, 6);
    } else if (name.rfind("alt+", 0) == 0 && name.size() > 4) {
      modifiers |= GDK_MOD1_MASK;
      name.erase(0, 4);
    } else {
      break;
    }
  }
  const guint keyval = gdk_keyval_from_name(name.c_str());
  if (keyval == GDK_KEY_VoidSymbol || keyval == 0) return false;
  GdkWindow* target = gtk_widget_get_window(widget);
  GdkDisplay* display = gdk_window_get_display(target);
  GdkKeymapKey* entries = nullptr;
  gint count = 0;
  if (!gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &entries, &count) || count == 0) {
    return false;
  }
  const GdkKeymapKey entry = entries[0];
  g_free(entries);
  GdkDevice* keyboard = gdk_seat_get_keyboard(gdk_display_get_default_seat(display));
  for (const GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    event->key.window = GDK_WINDOW(g_object_ref(target));
    event->key.send_event = FALSE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.state = modifiers;
    event->key.keyval = keyval;
    event->key.hardware_keycode = static_cast<guint16>(entry.keycode);
    event->key.group = static_cast<guint8>(entry.group);
    gdk_event_set_device(event, keyboard);
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
  return true;
}

// Presses and releases the pointer's first button at (x, y) of the web view, through GTK's own
// event handling, as the window gets them from the display.
void send_click(double x, double y) {
  GtkWidget* widget = GTK_WIDGET(probe.view);
  GdkWindow* target = gtk_widget_get_window(widget);
  int left = 0, top = 0;
  gtk_widget_translate_coordinates(widget, gtk_widget_get_toplevel(widget), 0, 0, &left, &top);
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(target)));
  // The web view draws into its toplevel's window unless it has one of its own.
  const bool own_window = gtk_widget_get_has_window(widget);
  for (const GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    event->button.window = GDK_WINDOW(g_object_ref(target));
    event->button.send_event = FALSE;
    event->button.time = GDK_CURRENT_TIME;
    event->button.x = own_window ? x : x + left;
    event->button.y = own_window ? y : y + top;
    event->button.button = 1;
    event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
    gdk_event_set_device(event, pointer);
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
}

void finish_script() {
  if (probe.closing) {
    // The window is closing, or waits for its question: the report is written again at the end.
    std::ofstream(probe.report_path) << probe.report.dump(2);
    return;
  }
  if (probe.snapshot_path.empty()) {
    finish();
    return;
  }
  webkit_web_view_get_snapshot(probe.view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                               on_snapshot, nullptr);
}

void run_next_step();

// The middle of the element a click step names, in the web view's coordinates: the click goes there.
void on_click_target(GObject* source, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (!value || !jsc_value_is_object(value)) {
    probe.report["scriptError"] = {{"step", probe.next_step - 1},
                                   {"error", error ? error->message : "no element to click"}};
    g_clear_error(&error);
    if (value) g_object_unref(value);
    finish_script();
    return;
  }
  JSCValue* x = jsc_value_object_get_property(value, "x");
  JSCValue* y = jsc_value_object_get_property(value, "y");
  send_click(jsc_value_to_double(x), jsc_value_to_double(y));
  g_object_unref(x);
  g_object_unref(y);
  g_object_unref(value);
  run_next_step();
}

void on_script_step(GObject* source, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  const bool failed = !value;
  probe.closing = false;
  if (value) {
    char* text = jsc_value_to_json(value, 0);
    probe.report["script"] = text ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json();
    g_free(text);
    g_object_unref(value);
  } else {
    probe.report["scriptError"] = {{"step", probe.next_step - 1}, {"error", error ? error->message : "no answer"}};
  }
  g_clear_error(&error);
  if (failed) {
    finish_script();
  } else {
    run_next_step();
  }
}

// Sends the step's keys to `widget`; false (with the error in the report) for an unknown key.
bool send_keys(const std::string& keys, GtkWidget* widget) {
  std::istringstream names(keys);
  for (std::string name; names >> name;) {
    if (!send_key(name, widget)) {
      probe.report["scriptError"] = {{"step", probe.next_step - 1}, {"error", "unknown key " + name}};
      return false;
    }
  }
  return true;
}

// The question a close of window "main" puts up, once it shows.
GtkMessageDialog* shown_question() {
  GList* windows = gtk_window_list_toplevels();
  GtkMessageDialog* found = nullptr;
  for (GList* item = windows; item && !found; item = item->next) {
    if (GTK_IS_MESSAGE_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data)) &&
        gtk_window_get_transient_for(GTK_WINDOW(item->data)) == probe.window) {
      found = GTK_MESSAGE_DIALOG(item->data);
    }
  }
  g_list_free(windows);
  return found;
}

// A button's label as it shows, without its mnemonic's mark.
std::string shown_label(GtkWidget* button) {
  std::string label = gtk_button_get_label(GTK_BUTTON(button)) ? gtk_button_get_label(GTK_BUTTON(button)) : "";
  std::erase(label, '_');
  return label;
}

void collect_buttons(GtkWidget* widget, gpointer data) {
  auto* buttons = static_cast<nlohmann::json*>(data);
  if (GTK_IS_BUTTON(widget)) {
    buttons->push_back(shown_label(widget));
  } else if (GTK_IS_CONTAINER(widget)) {
    gtk_container_forall(GTK_CONTAINER(widget), collect_buttons, data);
  }
}

gboolean answer_question(gpointer data) {
  const auto* step = static_cast<const ScriptStep*>(data);
  GtkMessageDialog* dialog = shown_question();
  if (!dialog) {
    if (++probe.question_polls < 300) return G_SOURCE_CONTINUE;
    probe.report["scriptError"] = {{"step", probe.next_step - 1}, {"error", "no question came"}};
    finish_script();
    return G_SOURCE_REMOVE;
  }
  char* text = nullptr;
  char* secondary = nullptr;
  g_object_get(dialog, "text", &text, "secondary-text", &secondary, nullptr);
  nlohmann::json buttons = nlohmann::json::array();
  gtk_container_forall(GTK_CONTAINER(dialog), collect_buttons, &buttons);
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(dialog));
  probe.report["questions"].push_back({{"text", text ? text : ""},
                                       {"secondary", secondary ? secondary : ""},
                                       {"buttons", buttons},
                                       {"focus", focus && GTK_IS_BUTTON(focus) ? shown_label(focus) : ""},
                                       {"modal", static_cast<bool>(gtk_window_get_modal(GTK_WINDOW(dialog)))}});
  g_free(text);
  g_free(secondary);
  if (send_keys(step->text, GTK_WIDGET(dialog))) {
    run_next_step();
  } else {
    finish_script();
  }
  return G_SOURCE_REMOVE;
}

void run_next_step() {
  if (probe.next_step == probe.script.size()) {
    finish_script();
    return;
  }
  const ScriptStep& step = probe.script[probe.next_step++];
  switch (step.kind) {
    case ScriptStep::Page:
      webkit_web_view_call_async_javascript_function(probe.view, step.text.c_str(), -1, nullptr, nullptr, nullptr,
                                                     nullptr, on_script_step, nullptr);
      return;
    case ScriptStep::Keys:
      if (send_keys(step.text, GTK_WIDGET(probe.view))) {
        run_next_step();
      } else {
        finish_script();
      }
      return;
    case ScriptStep::Close:
      probe.closing = true;
      gtk_window_close(probe.window);
      run_next_step();
      return;
    case ScriptStep::Signal:
    case ScriptStep::GroupSignal: {
      const int signal = step.text == "TERM" ? SIGTERM : step.text == "HUP" ? SIGHUP : step.text == "INT" ? SIGINT : 0;
      if (signal == 0) {
        probe.report["scriptError"] = {{"step", probe.next_step - 1}, {"error", "unknown signal " + step.text}};
        finish_script();
        return;
      }
      probe.closing = true;
      if (step.kind == ScriptStep::GroupSignal) {
        ::kill(0, signal);
      } else {
        ::kill(::getpid(), signal);
      }
      run_next_step();
      return;
    }
    case ScriptStep::Question:
      probe.question_polls = 0;
      g_timeout_add(50, answer_question, const_cast<ScriptStep*>(&step));
      return;
    case ScriptStep::Click: {
      GVariantBuilder args;
      g_variant_builder_init(&args, G_VARIANT_TYPE_VARDICT);
      g_variant_builder_add(&args, "{sv}", "selector", g_variant_new_string(step.text.c_str()));
      constexpr const char* kMiddle = R"js(
        const el = document.querySelector(selector);
        if (!el) throw new Error(`nothing to click at ${selector}`);
        const r = el.getBoundingClientRect();
        return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
      )js";
      webkit_web_view_call_async_javascript_function(probe.view, kMiddle, -1, g_variant_builder_end(&args), nullptr,
                                                     nullptr, nullptr, on_click_target, nullptr);
      return;
    }
  }
}

// The window's size, its least size (the page's size request) and its monitor's work area, in
// logical pixels, as the window shows the page.
void report_sizes() {
  int width = 0, height = 0;
  gtk_window_get_size(probe.window, &width, &height);
  probe.report["windowSize"] = {width, height};
  gtk_widget_get_size_request(GTK_WIDGET(probe.view), &width, &height);
  probe.report["minimumSize"] = {width, height};
  GdkWindow* own = gtk_widget_get_window(GTK_WIDGET(probe.window));
  if (GdkMonitor* monitor = own ? gdk_display_get_monitor_at_window(gdk_window_get_display(own), own) : nullptr) {
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    probe.report["workArea"] = {area.width, area.height};
    probe.report["scale"] = gdk_monitor_get_scale_factor(monitor);
  }
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED || probe.started) return;
  probe.started = true;
  if (!probe.script.empty()) {
    // Key presses go to the window's focus widget: it must be the page from the start.
    probe.report["viewHasFocus"] = gtk_window_get_focus(probe.window) == GTK_WIDGET(probe.view);
    report_sizes();
    run_next_step();
    return;
  }
  GVariantBuilder args;
  g_variant_builder_init(&args, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&args, "{sv}", "inside", g_variant_new_string(probe.inside_asset.c_str()));
  g_variant_builder_add(&args, "{sv}", "outside", g_variant_new_string(probe.outside_asset.c_str()));
  webkit_web_view_call_async_javascript_function(view, kPageChecks, -1, g_variant_builder_end(&args), nullptr,
                                                 nullptr, nullptr, on_page_checks, nullptr);
}

gboolean on_stdin(GIOChannel* channel, GIOCondition, gpointer) {
  char* line = nullptr;
  gsize length = 0;
  const GIOStatus status = g_io_channel_read_line(channel, &line, &length, nullptr, nullptr);
  const bool close = status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR ||
                     (line && std::strncmp(line, "close", 5) == 0);
  g_free(line);
  if (!close) return G_SOURCE_CONTINUE;
  gtk_window_close(probe.window);
  return G_SOURCE_REMOVE;
}

std::string option(int argc, char** argv, const char* name) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  probe.report_path = option(argc, argv, "--report");
  probe.snapshot_path = option(argc, argv, "--snapshot");
  probe.inside_asset = option(argc, argv, "--inside-asset");
  probe.outside_asset = option(argc, argv, "--outside-asset");
  if (const std::string script = option(argc, argv, "--script"); !script.empty()) probe.script = read_script(script);
  // A signal to the process group reaches the probe and the web processes it starts, never the test.
  if (std::any_of(probe.script.begin(), probe.script.end(),
                  [](const ScriptStep& step) { return step.kind == ScriptStep::GroupSignal; })) {
    ::setpgid(0, 0);
    probe.report["processGroup"] = ::getpgrp();
  }

  tv::ShellHooks hooks;
  const char* id = std::getenv("TALLYVANE_PROBE_APP_ID");
  hooks.application_id = id && *id ? id : TALLYVANE_TEST_APP_ID;
  hooks.window_ready = [](GtkApplication* app, GtkWindow* window) {
    probe.app = app;
    probe.window = window;
    probe.view = tv::main_web_view(window);
    g_signal_connect(probe.view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
    GIOChannel* input = g_io_channel_unix_new(STDIN_FILENO);
    g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_stdin, nullptr);
  };
  hooks.second_instance = [](GtkApplication*) { say("SECOND-INSTANCE"); };

  const int status = tv::run_application(argc, argv, hooks);
  if (probe.closing) {
    probe.report["closed"] = true;
    std::ofstream(probe.report_path) << probe.report.dump(2);
  }
  std::fflush(stdout);
  _exit(status);
}
