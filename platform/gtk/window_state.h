#pragma once
// The state flags that the display reports for a window.

#include <gtk/gtk.h>

namespace platform::gtk {

// True when the window is realised and its GDK state holds `state`.
inline bool has_state(GtkWindow* window, GdkWindowState state) {
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
  return gdk_window && (gdk_window_get_state(gdk_window) & state);
}

}  // namespace platform::gtk
