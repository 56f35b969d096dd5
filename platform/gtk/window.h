#pragma once
// A top-level GtkWindow holding one WebKitWebView, both named by the window's label. The
// description's width and height are the web view's; a menu bar is added above it.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/gtk/gobject_ptr.h"
#include "signal_connect.h"

namespace platform::gtk {

class GtkNativeWindow : public NativeWindow {
 public:
  // With an `opener`, a pop-up of its page: the web view is related to the opener's (and so
  // `context` is the opener's), and the engine loads the page's request into it and asks for
  // it to be shown.
  GtkNativeWindow(BackendHost& host, WebKitWebContext* context, const WindowConfig& config,
                  WebKitWebView* opener = nullptr);
  ~GtkNativeWindow() override;
  GtkNativeWindow(const GtkNativeWindow&) = delete;
  GtkNativeWindow& operator=(const GtkNativeWindow&) = delete;

  const std::string& label() const override { return config_.label; }
  bool is_minimized() override { return minimized_; }
  void unminimize() override;
  void show() override;
  void set_focus() override;
  void close() override;
  void navigate(const Url& url) override;
  void open_devtools() override;
  void close_devtools() override;
  bool is_devtools_open() override { return devtools_open_; }
  void eval_script(const std::string& script) override;
  void set_menu(const Menu* menu) override;
  std::string url() override;

  Result<bool> flag(WindowFlag flag) override;
  Result<PhysicalRect> frame(WindowFrame frame) override;
  Result<PhysicalRect> webview_frame() override;
  Result<double> scale_factor() override;
  Result<std::string> title() override;
  Result<std::string> theme() override;
  Result<std::vector<MonitorInfo>> monitors() override;
  Result<PhysicalPosition> cursor_position() override;
  Result<void> set_maximized(bool maximized) override;

  GtkWindow* gtk_window() const { return window_.get(); }
  WebKitWebView* web_view() const { return view_.get(); }

 private:
  void connect_window_signals();
  void connect_view_signals();
  void connect_popup_signals();
  // A new program window for a page's window.open or target=_blank; its web view.
  GtkWidget* open_popup();
  // The height the menu bar adds above the web view.
  int menu_bar_height() const;
  // The web view's area in the window's client area, in logical pixels.
  GdkRectangle view_area() const;

  BackendHost& host_;
  WindowConfig config_;  // never changes; what pop-ups of this window start from
  GObjectPtr<GtkWindow> window_;
  GObjectPtr<WebKitWebView> view_;
  GObjectPtr<GtkAccelGroup> accelerators_;
  GtkWidget* box_ = nullptr;       // owned by the window
  GtkWidget* menu_bar_ = nullptr;  // owned by the box
  bool minimized_ = false;
  bool devtools_open_ = false;
  bool destroyed_ = false;
  std::vector<Connection> connections_;
};

}  // namespace platform::gtk
