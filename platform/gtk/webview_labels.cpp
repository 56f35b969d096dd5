/*
 * Attaches a WebviewLabels copy to a web view as GObject qdata under one process-wide quark, so
 * code holding only the WebKitWebView can read the labels back.
 */
#include "webview_labels.h"

#include <memory>

namespace platform::gtk {
namespace {

GQuark labels_quark() {
  static const GQuark quark = g_quark_from_static_string("korvane-webview-labels");
  return quark;
}

}  // namespace

void set_labels(WebKitWebView* view, WebviewLabels labels) {
  // The copy lives on the heap; the destroy callback deletes it when the data is replaced or the
  // view is finalised.
  g_object_set_qdata_full(
      G_OBJECT(view), labels_quark(), std::make_unique<WebviewLabels>(std::move(labels)).release(),
      [](gpointer data) { std::unique_ptr<WebviewLabels>(static_cast<WebviewLabels*>(data)); });
}

const WebviewLabels* labels_of(WebKitWebView* view) {
  if (!view) return nullptr;
  return static_cast<const WebviewLabels*>(g_object_get_qdata(G_OBJECT(view), labels_quark()));
}

}  // namespace platform::gtk
