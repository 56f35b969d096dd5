/*
 * Implements the Backend over GTK. The constructor probes for a display and creates the event loop
 * that the windows and schemes share, and attach records the host. create_window then builds each
 * window on one of two web contexts, chosen by the incognito flag and made the first time one is
 * needed. attach must run before create_window. Two free functions reach the GTK window and the
 * web view behind a NativeWindow.
 */
#include "gtk_backend.h"

#include <gtk/gtk.h>

#include "platform/gtk/backend.h"
#include "web_context.h"
#include "window.h"

namespace platform::gtk {

GtkBackend::GtkBackend()
    : has_display_(gtk_init_check(nullptr, nullptr)), loop_(std::make_shared<EventLoop>()) {}

void GtkBackend::attach(BackendHost& host) { host_ = &host; }

WebKitWebContext* GtkBackend::web_context(bool incognito) {
  auto& context = incognito ? ephemeral_context_ : persistent_context_;
  // Dereferences host_, so this relies on the attach check in create_window having passed.
  if (!context) context = make_web_context(*host_, loop_, incognito);
  return context.get();
}

Result<std::shared_ptr<NativeWindow>> GtkBackend::create_window(const WindowConfig& config) {
  if (!has_display_) return fail("GTK could not open a display");
  if (!host_) return fail("the backend is not attached to an application");
  return std::make_shared<GtkNativeWindow>(*host_, web_context(config.incognito), config);
}

std::unique_ptr<Backend> make_backend() { return std::make_unique<GtkBackend>(); }

GtkWindow* gtk_window_of(NativeWindow& window) {
  // A NativeWindow that this backend did not make gives null.
  auto* native = dynamic_cast<GtkNativeWindow*>(&window);
  return native ? native->gtk_window() : nullptr;
}

WebKitWebView* web_view_of(NativeWindow& window) {
  auto* native = dynamic_cast<GtkNativeWindow*>(&window);
  return native ? native->web_view() : nullptr;
}

}  // namespace platform::gtk
