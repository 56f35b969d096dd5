/*
 * Translates the parts of a window description that GTK and WebKit carry into calls on a GtkWindow
 * and on WebKitSettings. Sizes are logical and rounded by pixels. apply_window_options runs once
 * on construction with no extra height, and apply_size_limits runs again whenever a menu bar
 * changes the height above the web view.
 */
#include "window_options.h"

#include <cmath>

namespace platform::gtk {

// lround rounds halves away from zero: 100.5 gives 101 and 99.4 gives 99.
int pixels(double logical) { return static_cast<int>(std::lround(logical)); }

void apply_size_limits(GtkWindow* window, const WindowConfig& config, int extra_height) {
  GdkGeometry geometry{};
  unsigned hints = 0;
  if (config.min_width || config.min_height) {
    geometry.min_width = pixels(config.min_width.value_or(0));
    // Only the height takes extra_height: min_height 300 with a 30-pixel bar becomes 330, so the
    // view can still shrink to 300.
    geometry.min_height = pixels(config.min_height.value_or(0)) + extra_height;
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (config.max_width || config.max_height) {
    // A missing side is capped at G_MAXSHORT, and extra_height is not added to that cap.
    geometry.max_width = pixels(config.max_width.value_or(G_MAXSHORT));
    geometry.max_height =
        config.max_height ? pixels(*config.max_height) + extra_height : G_MAXSHORT;
    hints |= GDK_HINT_MAX_SIZE;
  }
  if (hints) {
    gtk_window_set_geometry_hints(window, nullptr, &geometry, static_cast<GdkWindowHints>(hints));
  }
}

void apply_window_options(GtkWindow* window, const WindowConfig& config) {
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_default_size(window, pixels(config.width), pixels(config.height));
  apply_size_limits(window, config, 0);
  // An explicit position needs both coordinates; with only one, the window is centred when center
  // is set, or otherwise left where the window manager places it.
  if (config.x && config.y) {
    gtk_window_move(window, pixels(*config.x), pixels(*config.y));
  } else if (config.center) {
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  }
  gtk_window_set_resizable(window, config.resizable);
  gtk_window_set_decorated(window, config.decorations);
  gtk_window_set_deletable(window, config.closable);
  gtk_window_set_keep_above(window, config.always_on_top);
  gtk_window_set_keep_below(window, config.always_on_bottom);
  gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar);
  gtk_window_set_accept_focus(window, config.focusable);
  gtk_window_set_focus_on_map(window, config.focus);
  if (config.visible_on_all_workspaces) gtk_window_stick(window);
  if (config.maximized) gtk_window_maximize(window);
  if (config.fullscreen) gtk_window_fullscreen(window);
}

void apply_view_settings(WebKitSettings* settings, const WindowConfig& config) {
  if (config.user_agent) webkit_settings_set_user_agent(settings, config.user_agent->c_str());
  webkit_settings_set_enable_javascript(settings, !config.javascript_disabled);
  // Developer extras are on unless the description turns them off explicitly.
  webkit_settings_set_enable_developer_extras(settings, config.devtools.value_or(true));
}

}  // namespace platform::gtk
