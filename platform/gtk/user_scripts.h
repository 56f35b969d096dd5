#pragma once
// The scripts that every document of a web view starts with.

#include <webkit2/webkit2.h>

#include <span>
#include <string_view>

#include "platform/gtk/gobject_ptr.h"
#include "platform/json.h"
#include "webview_labels.h"

namespace platform::gtk {

// A content manager holding the transport's script of the program's own world, the platform
// script (with `labels` and the facilities' `page_settings`) and then `page_scripts`, each
// run in the top-level frame at document start.
GObjectPtr<WebKitUserContentManager> make_content_manager(
    const WebviewLabels& labels, const Json& page_settings,
    std::span<const std::string_view> page_scripts);

}  // namespace platform::gtk
