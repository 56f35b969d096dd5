#pragma once
// The parts of a window description that GTK and WebKit settings carry.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/window_config.h"

namespace platform::gtk {

// A logical size from a description, rounded to whole pixels.
int pixels(double logical);
// Title, inner size and its limits, position, frame and stacking flags, initial state.
void apply_window_options(GtkWindow* window, const WindowConfig& config);
// The inner size limits, for a web view with `extra_height` pixels of the window above it.
void apply_size_limits(GtkWindow* window, const WindowConfig& config, int extra_height);
// User agent, JavaScript, developer tools.
void apply_view_settings(WebKitSettings* settings, const WindowConfig& config);

}  // namespace platform::gtk
