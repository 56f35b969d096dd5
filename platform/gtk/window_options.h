#pragma once
// The parts of a window description that GTK and WebKit settings carry.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/window_config.h"

namespace platform::gtk {

// Title, inner size and its limits, position, frame and stacking flags, initial state.
void apply_window_options(GtkWindow* window, const WindowConfig& config);
// User agent, JavaScript, developer tools.
void apply_view_settings(WebKitSettings* settings, const WindowConfig& config);

}  // namespace platform::gtk
