#pragma once
// The GTK 3 + WebKitGTK backend: real windows, each with one web view; the GTK main loop
// on the main thread is the event loop.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "platform/backend.h"

namespace platform::gtk {

std::unique_ptr<Backend> make_backend();

// The widgets of a window that this backend made; null for any other window.
GtkWindow* gtk_window_of(NativeWindow& window);
WebKitWebView* web_view_of(NativeWindow& window);

}  // namespace platform::gtk
