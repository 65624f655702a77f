// A test build of the program: the real start-up and window, plus a probe that runs once the
// page has loaded. It checks from inside what only the process can see (the bridge's round
// trips, the icon, the minimum size, the navigation lock), writes its findings as JSON to the
// file named by --report, saves the page as a PNG to --snapshot, prints "READY" and waits:
// a line "close" (or the end) on standard input closes window "main". A second launch of it
// prints "SECOND-INSTANCE" in the first.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "lib/shell/app.h"
#include "lib/shell/main_window.h"

namespace {

struct Probe {
  std::string report_path;
  std::string snapshot_path;
  std::string inside_asset;
  std::string outside_asset;
  GtkApplication* app = nullptr;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  nlohmann::json report = nlohmann::json::object();
  bool started = false;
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

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED || probe.started) return;
  probe.started = true;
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
  std::fflush(stdout);
  _exit(status);
}
