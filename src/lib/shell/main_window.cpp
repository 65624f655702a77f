// Building window "main" and its web view.
#include "lib/shell/main_window.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/shell/close_guard.h"
#include "lib/shell/gobject_ptr.h"
#include "lib/shell/main_window_options.h"
#include "lib/shell/page_assets.h"
#include "lib/shell/uri_schemes.h"
#include "lib/shell/window_fit.h"
#include "lib/window_rules/navigation_policy.h"

namespace tv {
namespace {

constexpr const char* kLabelKey = "tallyvane-window-label";
constexpr const char* kViewKey = "tallyvane-web-view";

// Every navigation of the view and its frames stays on the page's origin, and no new window
// is ever opened: a dropped file or a stray link would otherwise show foreign content that
// could reach the command bridge.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      if (uri && allow_navigation(uri)) return FALSE;
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    default:
      return FALSE;
  }
}

GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

WebKitWebContext* make_web_context() {
  // The view's own storage, kept apart from the user's data folder (which the page may read
  // through the asset scheme).
  const std::string data = std::string(g_get_user_data_dir()) + "/com.tallyvane.desktop/webview";
  const std::string cache = std::string(g_get_user_cache_dir()) + "/com.tallyvane.desktop/webview";
  GObjectPtr<WebKitWebsiteDataManager> manager(webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager.get());
  register_uri_schemes(context);
  return context;
}

WebKitWebView* make_web_view(CommandRouter route) {
  GObjectPtr<WebKitWebContext> context(make_web_context());
  GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  GObjectPtr<WebKitSettings> settings(webkit_settings_new());
  webkit_settings_set_enable_javascript(settings.get(), TRUE);
  const char* devtools = std::getenv("TALLYVANE_DEVTOOLS");
  webkit_settings_set_enable_developer_extras(settings.get(), devtools && std::strcmp(devtools, "1") == 0);

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(),
                                            "user-content-manager", content.get(), "settings",
                                            settings.get(), nullptr));
  install_bridge(view, content.get(), std::move(route));
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
  // WebKit would navigate to a dropped file; the window takes no drops at all.
  gtk_drag_dest_unset(GTK_WIDGET(view));
  return view;
}

}  // namespace

GtkWindow* create_main_window(GtkApplication* app, CommandRouter route) {
  register_embedded_resources();
  GtkWidget* widget = gtk_application_window_new(app);
  GtkWindow* window = GTK_WINDOW(widget);
  g_object_set_data(G_OBJECT(window), kLabelKey, const_cast<char*>(kMainWindow.label.data()));
  gtk_window_set_title(window, std::string(kMainWindow.title).c_str());

  WebKitWebView* view = make_web_view(std::move(route));
  fit_window_to_monitor(window, GTK_WIDGET(view), kMainWindow.sizes);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_object_set_data(G_OBJECT(window), kViewKey, view);
  guard_window_close(window, view);

  webkit_web_view_load_uri(view, page_address(kMainWindow.entry_path).c_str());
  gtk_widget_show_all(widget);
  gtk_window_present(window);
  return window;
}

GtkWindow* find_window(GtkApplication* app, const char* label) {
  for (GList* item = gtk_application_get_windows(app); item; item = item->next) {
    const auto* own = static_cast<const char*>(g_object_get_data(G_OBJECT(item->data), kLabelKey));
    if (own && std::strcmp(own, label) == 0) return GTK_WINDOW(item->data);
  }
  return nullptr;
}

WebKitWebView* main_web_view(GtkWindow* window) {
  return static_cast<WebKitWebView*>(g_object_get_data(G_OBJECT(window), kViewKey));
}

void setup_window_icon(GtkApplication* app) {
  GtkWindow* window = find_window(app, kMainWindow.label.data());
  if (!window) return;
  register_embedded_resources();
  GError* raw_error = nullptr;
  GObjectPtr<GdkPixbuf> icon(gdk_pixbuf_new_from_resource(kWindowIconResource, &raw_error));
  GErrorPtr error(raw_error);
  if (!icon || gdk_pixbuf_get_width(icon.get()) != 128 || gdk_pixbuf_get_height(icon.get()) != 128) return;
  gtk_window_set_icon(window, icon.get());
}

}  // namespace tv
