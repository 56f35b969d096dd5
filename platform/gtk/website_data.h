#pragma once
// Where web views keep website data: cookies, local storage, IndexedDB and the HTTP cache.

#include <webkit2/webkit2.h>

#include "platform/context.h"
#include "platform/gtk/gobject_ptr.h"

namespace platform::gtk {

// Website data of the user, under $XDG_DATA_HOME/<identifier>/ and the HTTP cache under
// $XDG_CACHE_HOME/<identifier>/, with cookies kept in an SQLite file there.
GObjectPtr<WebKitWebsiteDataManager> make_website_data_manager(const Context& context);

}  // namespace platform::gtk
