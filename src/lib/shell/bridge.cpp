// The bridge between the page's script messages and the command handlers. Answers may come
// from worker threads; they are handed to the main thread, the only one that touches WebKit.
#include "lib/shell/bridge.h"

#include <memory>
#include <string>
#include <thread>

#include "lib/protocol/command_envelope.h"
#include "lib/shell/gobject_ptr.h"
#include "lib/shell/main_thread.h"
#include "lib/shell/page_assets.h"
#include "lib/window_rules/navigation_policy.h"

namespace tv {
namespace {

constexpr const char* kChannel = "tallyvane";

struct BridgeState {
  WebKitWebView* view = nullptr;
  CommandRouter route;
  std::thread::id main_thread;
};

// One message's way back: its reply and the script context the reply value is made in.
struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  std::string envelope;

  PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }

  void deliver() {
    GObjectPtr<JSCValue> value(jsc_value_new_string(context, envelope.c_str()));
    webkit_script_message_reply_return_value(reply, value.get());
  }
};

using Pending = std::shared_ptr<PendingReply>;

void send(std::thread::id main_thread, Pending pending, const CommandAnswer& answer) {
  pending->envelope = reply_envelope(answer);
  if (std::this_thread::get_id() == main_thread) {
    pending->deliver();
    return;
  }
  post_to_main([pending = std::move(pending)] { pending->deliver(); });
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto* state = static_cast<BridgeState*>(data);
  const std::thread::id main_thread = state->main_thread;
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));

  const char* uri = webkit_web_view_get_uri(state->view);
  if (!uri || !allow_navigation(uri)) {
    send(main_thread, pending, CommandAnswer{false, "The bridge answers only the application's own page"});
    return TRUE;
  }
  if (!jsc_value_is_string(value)) {
    send(main_thread, pending, CommandAnswer{false, std::string(kBridgeRefusals.not_an_object)});
    return TRUE;
  }
  GCharPtr text(jsc_value_to_string(value));
  CommandRequest request = parse_command_request(text.get(), kBridgeRefusals);
  if (request.refused) {
    send(main_thread, pending, CommandAnswer{false, std::move(*request.refused)});
    return TRUE;
  }

  // The responder owns the way back and needs nothing of the bridge: a worker may answer
  // after the window is gone. Its copy of the reply is moved on when it answers, so the
  // WebKit objects are always let go on the main thread.
  Responder responder([main_thread, pending](CommandAnswer answer) mutable {
    send(main_thread, std::move(pending), answer);
  });
  pending.reset();
  state->route(CommandMessage{std::move(request.cmd), std::move(request.args), false, std::move(responder)});
  return TRUE;
}

}  // namespace

void install_bridge(WebKitWebView* view, WebKitUserContentManager* content, CommandRouter route) {
  auto* state = new BridgeState{view, std::move(route), std::this_thread::get_id()};
  // Freed with the web view.
  g_object_set_data_full(G_OBJECT(view), "tallyvane-bridge", state,
                         [](gpointer data) { delete static_cast<BridgeState*>(data); });

  auto script = load_resource_text(kBridgeScriptResource);
  if (script) {
    WebKitUserScript* user_script =
        webkit_user_script_new(script->c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, user_script);
    webkit_user_script_unref(user_script);
  } else {
    g_warning("the page's bridge script is missing: %s", script.error().c_str());
  }

  g_signal_connect(content, "script-message-with-reply-received::tallyvane", G_CALLBACK(on_message), state);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kChannel, nullptr);
}

}  // namespace tv
