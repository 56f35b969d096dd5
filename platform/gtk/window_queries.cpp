// What page commands ask of a window: flags, geometry, theme, monitors, pointer.
#include <cctype>
#include <string_view>

#include "window.h"
#include "window_options.h"
#include "window_state.h"

namespace platform::gtk {
namespace {

// The scale is an integer GTK factor: logical 100 at scale 2 gives 200.
int32_t physical(int logical, int scale) { return logical * scale; }

PhysicalRect physical_rect(const GdkRectangle& r, int scale) {
  return PhysicalRect{{physical(r.x, scale), physical(r.y, scale)},
                      {static_cast<uint32_t>(physical(r.width, scale)),
                       static_cast<uint32_t>(physical(r.height, scale))}};
}

// Case-insensitive substring test: "Adwaita-Dark" and "MyDarkTheme" both count as dark.
bool names_dark(std::string_view theme) {
  std::string lower(theme);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("dark") != std::string::npos;
}

}  // namespace

Result<bool> GtkNativeWindow::flag(WindowFlag flag) {
  GtkWindow* window = window_.get();
  switch (flag) {
    case WindowFlag::AlwaysOnTop:
      // AlwaysOnTop, Maximizable and Minimizable come from the description, not from the live
      // window, so later changes made by the window manager are not seen.
      return config_.always_on_top;
    case WindowFlag::Closable:
      return gtk_window_get_deletable(window) != FALSE;
    case WindowFlag::Decorated:
      return gtk_window_get_decorated(window) != FALSE;
    case WindowFlag::Enabled:
      return gtk_widget_is_sensitive(GTK_WIDGET(window)) != FALSE;
    case WindowFlag::Focused:
      return gtk_window_is_active(window) != FALSE;
    case WindowFlag::Fullscreen:
      return has_state(window, GDK_WINDOW_STATE_FULLSCREEN);
    case WindowFlag::Maximizable:
      return config_.maximizable;
    case WindowFlag::Maximized:
      return gtk_window_is_maximized(window) != FALSE;
    case WindowFlag::Minimizable:
      return config_.minimizable;
    case WindowFlag::Resizable:
      return gtk_window_get_resizable(window) != FALSE;
    case WindowFlag::Visible:
      return gtk_widget_get_visible(GTK_WIDGET(window)) != FALSE;
  }
  // Reached only for a value outside the enumerators listed.
  return fail("unknown window flag");
}

// The inner frame is the web view's area (the menu bar lies outside it), on the screen.
Result<PhysicalRect> GtkNativeWindow::frame(WindowFrame which) {
  GtkWindow* window = window_.get();
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
  int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
  GdkRectangle rect{};
  // Only a realised window has frame extents, which include the decorations that the window
  // manager draws.
  if (which == WindowFrame::Outer && gdk_window) {
    gdk_window_get_frame_extents(gdk_window, &rect);
    return physical_rect(rect, scale);
  }
  if (gdk_window) {
    gdk_window_get_origin(gdk_window, &rect.x, &rect.y);
  } else {
    // Before realisation there is no GDK window, so GTK's own idea of the position is used.
    gtk_window_get_position(window, &rect.x, &rect.y);
  }
  if (which == WindowFrame::Outer) {
    gtk_window_get_size(window, &rect.width, &rect.height);
    return physical_rect(rect, scale);
  }
  // Example: origin (100,50) with a 30-pixel menu bar and an 800×600 view gives an inner frame
  // (100,80,800,600), and (200,160,1600,1200) at scale 2.
  GdkRectangle view = view_area();
  rect.x += view.x;
  rect.y += view.y;
  rect.width = view.width;
  rect.height = view.height;
  return physical_rect(rect, scale);
}

Result<PhysicalRect> GtkNativeWindow::webview_frame() {
  // Relative to the window's client area, so a menu bar shows up as a y offset, scaled by the
  // view's own factor.
  return physical_rect(view_area(), gtk_widget_get_scale_factor(GTK_WIDGET(view_.get())));
}

// Before its first allocation the web view is as large as the description says.
GdkRectangle GtkNativeWindow::view_area() const {
  GtkWidget* view = GTK_WIDGET(view_.get());
  if (!gtk_widget_get_realized(view)) {
    // The estimate places the view under the menu bar at the described size, matching what the box
    // will allocate.
    return GdkRectangle{0, menu_bar_height(), pixels(config_.width), pixels(config_.height)};
  }
  GtkAllocation allocation{};
  gtk_widget_get_allocation(view, &allocation);
  return allocation;
}

Result<double> GtkNativeWindow::scale_factor() {
  return static_cast<double>(gtk_widget_get_scale_factor(GTK_WIDGET(window_.get())));
}

Result<std::string> GtkNativeWindow::title() {
  const char* text = gtk_window_get_title(window_.get());
  return std::string(text ? text : "");
}

Result<std::string> GtkNativeWindow::theme() {
  GtkSettings* settings = gtk_widget_get_settings(GTK_WIDGET(window_.get()));
  gboolean prefer_dark = FALSE;
  GCharPtr name;
  char* raw_name = nullptr;
  // The theme name comes back as a newly allocated string, which `name` takes over below.
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
               &raw_name, nullptr);
  name.reset(raw_name);
  // The explicit dark preference wins; otherwise the theme's name decides, and a missing name
  // counts as light.
  bool dark = prefer_dark || (name && names_dark(name.get()));
  return std::string(dark ? "dark" : "light");
}

Result<std::vector<MonitorInfo>> GtkNativeWindow::monitors() {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_.get()));
  std::vector<MonitorInfo> result;
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    // Each monitor is scaled by its own factor, not by the window's.
    int scale = gdk_monitor_get_scale_factor(monitor);
    GdkRectangle bounds{};
    GdkRectangle work{};
    gdk_monitor_get_geometry(monitor, &bounds);
    gdk_monitor_get_workarea(monitor, &work);
    MonitorInfo info;
    // A monitor without a model name keeps the default name.
    if (const char* model = gdk_monitor_get_model(monitor)) info.name = model;
    info.bounds = physical_rect(bounds, scale);
    info.work_area = physical_rect(work, scale);
    info.scale_factor = scale;
    info.primary = gdk_monitor_is_primary(monitor);
    result.push_back(std::move(info));
  }
  return result;
}

Result<PhysicalPosition> GtkNativeWindow::cursor_position() {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_.get()));
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return fail("the display has no pointer");
  int x = 0;
  int y = 0;
  // The position is on the screen, in logical pixels, and is scaled by the window's factor.
  gdk_device_get_position(pointer, nullptr, &x, &y);
  int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_.get()));
  return PhysicalPosition{physical(x, scale), physical(y, scale)};
}

// Maximising is a request to the window manager; success is returned before the state changes, so
// the Maximized flag may lag.
Result<void> GtkNativeWindow::set_maximized(bool maximized) {
  if (maximized) {
    gtk_window_maximize(window_.get());
  } else {
    gtk_window_unmaximize(window_.get());
  }
  return {};
}

}  // namespace platform::gtk
