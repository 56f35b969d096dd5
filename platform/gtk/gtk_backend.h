#pragma once
// The Backend over GTK and WebKitGTK.

#include <webkit2/webkit2.h>

#include <memory>

#include "event_loop.h"
#include "platform/backend.h"
#include "platform/gtk/gobject_ptr.h"

namespace platform::gtk {

class GtkBackend : public Backend {
 public:
  GtkBackend();

  void attach(BackendHost& host) override;
  void post(std::function<void()> fn) override { loop_->post(std::move(fn)); }
  bool is_main_thread() const override { return EventLoop::is_main_thread(); }
  int run(std::function<void()> on_ready) override { return loop_->run(std::move(on_ready)); }
  void quit(int code) override { loop_->quit(code); }
  Result<std::shared_ptr<NativeWindow>> create_window(const WindowConfig& config) override;

 private:
  // Made when the first window needs it: an incognito window gets the ephemeral one, so that
  // a run of incognito windows writes nothing to disk.
  WebKitWebContext* web_context(bool incognito);

  bool has_display_;
  BackendHost* host_ = nullptr;
  std::shared_ptr<EventLoop> loop_;
  GObjectPtr<WebKitWebContext> persistent_context_;
  GObjectPtr<WebKitWebContext> ephemeral_context_;
};

}  // namespace platform::gtk
