#pragma once
// The web context that every window's web view shares: our URI schemes and their rules, and
// the user's website data.

#include <webkit2/webkit2.h>

#include <memory>

#include "event_loop.h"
#include "platform/backend.h"
#include "platform/gtk/gobject_ptr.h"

namespace platform::gtk {

// A new context with the asset scheme ("app") and the page-call scheme ("ipc"), both secure,
// the page-call scheme also CORS-enabled. An ephemeral one keeps website data in memory only.
GObjectPtr<WebKitWebContext> make_web_context(BackendHost& host, std::shared_ptr<EventLoop> loop,
                                              bool ephemeral);

}  // namespace platform::gtk
