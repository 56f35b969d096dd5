#pragma once
// The bare engine: one web view whose page fetches a custom scheme, with no shell around it.

#include <webkit2/webkit2.h>

#include "platform/gtk/gobject_ptr.h"

namespace kvbench {

// A web view on its own context. Its page (floor://page/) POSTs to floor://call/<name>; the
// handler reads the body and answers "null" with the CORS header the page needs.
class EngineFloor {
 public:
  EngineFloor();
  ~EngineFloor();
  WebKitWebView* view() const { return view_.get(); }

 private:
  platform::gtk::GObjectPtr<WebKitWebContext> context_;
  platform::gtk::GObjectPtr<WebKitWebView> view_;
  GtkWidget* window_;
};

}  // namespace kvbench
