#pragma once
// The labels of a web view and of its window, kept on the web view itself.

#include <webkit2/webkit2.h>

#include <string>

namespace platform::gtk {

struct WebviewLabels {
  std::string window;
  std::string webview;
};

void set_labels(WebKitWebView* view, WebviewLabels labels);
// The labels of one of our web views, or null for any other.
const WebviewLabels* labels_of(WebKitWebView* view);

}  // namespace platform::gtk
