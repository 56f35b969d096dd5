/*
 * Builds and drives one top-level GTK window around a WebKit web view for the host. The
 * constructor makes the content manager, the view, the window, a vertical box and an accelerator
 * group, applies the description, connects the signal handlers, and then either loads the URL or,
 * for a pop-up, waits for the engine. The handlers live in connections_, and the destructor clears
 * them first so that no callback reaches a dying object. The destroy signal sets destroyed_ and
 * reports the label to the host, which may free the object. Pop-ups are new GtkNativeWindow
 * objects built from this window's unchanging config_ and handed to the host as shared pointers.
 */
#include "window.h"

#include "menu_bar.h"
#include "platform/gtk/image_pixbuf.h"
#include "platform/uuid.h"
#include "user_scripts.h"
#include "webview_labels.h"
#include "window_options.h"

namespace platform::gtk {
namespace {

// A view of `context`; a pop-up's view shares its opener's context, process and data.
WebKitWebView* new_web_view(WebKitWebContext* context, WebKitUserContentManager* content,
                            WebKitWebView* opener) {
  if (opener) {
    return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", opener,
                                        "user-content-manager", content, nullptr));
  }
  return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                      "user-content-manager", content, nullptr));
}

}  // namespace

GtkNativeWindow::GtkNativeWindow(BackendHost& host, WebKitWebContext* context,
                                 const WindowConfig& config, WebKitWebView* opener)
    : host_(host), config_(config) {
  WebviewLabels labels{config.label, config.label};
  // `labels` is read here and only moved into the view's qdata afterwards, so this call must stay
  // before set_labels.
  auto content = make_content_manager(labels, host.page_settings(), host.context().page_scripts);
  view_ = GObjectPtr<WebKitWebView>::ref(new_web_view(context, content.get(), opener));
  set_labels(view_.get(), std::move(labels));
  apply_view_settings(webkit_web_view_get_settings(view_.get()), config);
  gtk_widget_set_name(GTK_WIDGET(view_.get()), config.label.c_str());

  window_ = GObjectPtr<GtkWindow>::ref(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL)));
  gtk_widget_set_name(GTK_WIDGET(window_.get()), config.label.c_str());
  accelerators_ = GObjectPtr<GtkAccelGroup>::adopt(gtk_accel_group_new());
  gtk_window_add_accel_group(window_.get(), accelerators_.get());
  // The view is packed at the end of the vertical box, so a menu bar packed later at the start
  // lies above it.
  box_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_pack_end(GTK_BOX(box_), GTK_WIDGET(view_.get()), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window_.get()), box_);
  apply_window_options(window_.get(), config);
  // With no default icon, or when pixbuf_of yields nothing, the window keeps GTK's default icon.
  if (const auto& icon = host.context().default_window_icon) {
    if (auto pixbuf = pixbuf_of(*icon)) gtk_window_set_icon(window_.get(), pixbuf.get());
  }
  connect_window_signals();
  connect_view_signals();

  // Only the view and the box are shown here; the window itself is shown below or, for a pop-up,
  // on ready-to-show.
  gtk_widget_show(GTK_WIDGET(view_.get()));
  gtk_widget_show(box_);
  // A pop-up neither loads config.url nor shows itself, because the engine loads the page's
  // request and then emits ready-to-show.
  if (opener) {
    connect_popup_signals();
    return;
  }
  webkit_web_view_load_uri(view_.get(), address_of(config.url).c_str());
  if (config.visible) gtk_widget_show(GTK_WIDGET(window_.get()));
}

GtkNativeWindow::~GtkNativeWindow() {
  // Clearing first means the gtk_widget_destroy below cannot run the destroy handler into a
  // half-destroyed object.
  connections_.clear();  // from here on no handler reaches this object
  // destroyed_ is set once GTK has already destroyed the window, so it is not destroyed twice.
  if (!destroyed_) gtk_widget_destroy(GTK_WIDGET(window_.get()));
}

void GtkNativeWindow::connect_window_signals() {
  GtkWindow* window = window_.get();
  connections_.emplace_back(
      window, connect<gboolean, GtkWidget*, GdkEventWindowState*>(
                  window, "window-state-event", [this](GtkWidget*, GdkEventWindowState* event) {
                    // Kept from the display's reports, so is_minimized and set_focus need no
                    // query; returning FALSE lets the event continue to other handlers.
                    minimized_ = event->new_window_state & GDK_WINDOW_STATE_ICONIFIED;
                    return FALSE;
                  }));
  connections_.emplace_back(window,
                            connect<void, GtkWidget*>(window, "destroy", [this](GtkWidget*) {
                              destroyed_ = true;
                              // The host and the label are copied into locals first, because the
                              // call may free this object and with it config_.
                              BackendHost& host = host_;
                              std::string label = config_.label;
                              host.window_destroyed(label);  // may destroy this object
                            }));
}

void GtkNativeWindow::connect_view_signals() {
  WebKitWebView* view = view_.get();
  connections_.emplace_back(
      view, connect<void, WebKitWebView*, WebKitLoadEvent>(
                view, "load-changed", [this](WebKitWebView*, WebKitLoadEvent event) {
                  // The host hears of each navigation once, when the load commits, not when it
                  // finishes.
                  if (event == WEBKIT_LOAD_COMMITTED) host_.page_loaded(config_.label);
                }));
  connections_.emplace_back(
      view, connect<GtkWidget*, WebKitWebView*, WebKitNavigationAction*>(
                view, "create",
                [this](WebKitWebView*, WebKitNavigationAction*) { return open_popup(); }));
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(view);
  // Shared by open-window and attach, so the inspector counts as open whether it is detached or
  // docked; FALSE lets WebKit carry on with its default handling.
  auto opened = [this](WebKitWebInspector*) {
    devtools_open_ = true;
    return FALSE;
  };
  connections_.emplace_back(
      inspector, connect<gboolean, WebKitWebInspector*>(inspector, "open-window", opened));
  connections_.emplace_back(inspector,
                            connect<gboolean, WebKitWebInspector*>(inspector, "attach", opened));
  connections_.emplace_back(
      inspector, connect<void, WebKitWebInspector*>(
                     inspector, "closed", [this](WebKitWebInspector*) { devtools_open_ = false; }));
}

void GtkNativeWindow::connect_popup_signals() {
  WebKitWebView* view = view_.get();
  connections_.emplace_back(
      view, connect<void, WebKitWebView*>(view, "ready-to-show", [this](WebKitWebView*) {
        // A pop-up with visible set to false stays hidden even when the engine asks for it to be
        // shown.
        if (config_.visible) show();
      }));
  // A pop-up may close itself (window.close), as a sign-in page does when it is done.
  connections_.emplace_back(
      view, connect<void, WebKitWebView*>(view, "close", [this](WebKitWebView*) { close(); }));
}

GtkWidget* GtkNativeWindow::open_popup() {
  // The pop-up starts from this window's description, with a fresh label of the form view-<uuid>
  // so that labels stay distinct.
  WindowConfig config = config_;
  config.label = "view-" + new_uuid_v4();
  auto popup = std::make_shared<GtkNativeWindow>(host_, webkit_web_view_get_context(view_.get()),
                                                 config, view_.get());
  // The view pointer is read before the shared pointer is moved into the host.
  GtkWidget* view = GTK_WIDGET(popup->web_view());
  host_.window_opened(std::move(popup));
  return view;
}

int GtkNativeWindow::menu_bar_height() const {
  if (!menu_bar_) return 0;
  int natural = 0;
  // The natural height is the one the box gives the bar; with no bar the result is 0.
  gtk_widget_get_preferred_height(menu_bar_, nullptr, &natural);
  return natural;
}

void GtkNativeWindow::unminimize() { gtk_window_deiconify(window_.get()); }

void GtkNativeWindow::show() { gtk_widget_show(GTK_WIDGET(window_.get())); }

// Focus only: a minimised or hidden window stays as it is (presenting it would restore it).
void GtkNativeWindow::set_focus() {
  // The check relies on minimized_, which only the window-state-event handler updates.
  if (minimized_ || !gtk_widget_get_visible(GTK_WIDGET(window_.get()))) return;
  gtk_window_present(window_.get());
}

void GtkNativeWindow::close() { gtk_window_close(window_.get()); }

void GtkNativeWindow::navigate(const Url& url) {
  webkit_web_view_load_uri(view_.get(), url.href().c_str());
}

void GtkNativeWindow::open_devtools() {
  webkit_web_inspector_show(webkit_web_view_get_inspector(view_.get()));
}

void GtkNativeWindow::close_devtools() {
  webkit_web_inspector_close(webkit_web_view_get_inspector(view_.get()));
}

void GtkNativeWindow::eval_script(const std::string& script) {
  // No callback is passed, so the script's result and any error are dropped.
  webkit_web_view_evaluate_javascript(view_.get(), script.data(),
                                      static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

// The web view keeps its size: the window grows or shrinks by the menu bar.
void GtkNativeWindow::set_menu(const Menu* menu) {
  int width = 0;
  int height = 0;
  // Example: an 800×640 window with a 40-pixel bar has a 600-pixel view; with a new 30-pixel bar
  // the window becomes 800×630.
  gtk_window_get_size(window_.get(), &width, &height);
  height -= menu_bar_height();
  if (menu_bar_) gtk_widget_destroy(std::exchange(menu_bar_, nullptr));
  if (menu) {
    MenuTarget target{window_.get(), view_.get(), accelerators_.get(),
                      [host = &host_](const std::string& id) { host->menu_activated(id); },
                      &host_.context().package};
    menu_bar_ = build_menu_bar(*menu, target);
    gtk_box_pack_start(GTK_BOX(box_), menu_bar_, FALSE, FALSE, 0);
    // pack_start alone would not put the bar first if other children precede it, so it is moved to
    // position 0, above the view.
    gtk_box_reorder_child(GTK_BOX(box_), menu_bar_, 0);
    gtk_widget_show_all(menu_bar_);
  }
  int extra = menu_bar_height();
  // The limits are raised by the bar's height so that they keep bounding the web view, not the
  // whole window.
  apply_size_limits(window_.get(), config_, extra);
  gtk_window_resize(window_.get(), width, height + extra);
}

std::string GtkNativeWindow::url() {
  const char* uri = webkit_web_view_get_uri(view_.get());
  // Before any page is loaded WebKit reports no URI, which is returned as an empty string.
  return uri ? uri : "";
}

}  // namespace platform::gtk
