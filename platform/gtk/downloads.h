#pragma once
// Downloads of every web view of a context, from any frame: each is written into a private
// folder inside the user's download folder and moved out under a name that is free only
// once it is complete. No file there is ever replaced or removed, and a download that
// fails, is cancelled or ends short leaves nothing behind.

#include <webkit2/webkit2.h>

namespace platform::gtk {

void handle_downloads(WebKitWebContext* context);

}  // namespace platform::gtk
