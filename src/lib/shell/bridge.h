// The web view's command bridge: the page's script posts {"cmd","args"} to the message channel
// "tallyvane"; each message becomes one CommandMessage, and its answer returns, always on the
// main thread, as the reply envelope of that message.
#pragma once

#include <functional>

#include <webkit2/webkit2.h>

#include "lib/protocol/command_message.h"

namespace tv {

using CommandRouter = std::function<void(CommandMessage)>;

// Injects the page's bridge script and answers the channel's messages through `route`, which
// lives as long as the web view. Messages are taken only while the view shows the page's own
// origin.
void install_bridge(WebKitWebView* view, WebKitUserContentManager* content, CommandRouter route);

}  // namespace tv
