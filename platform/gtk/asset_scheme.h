#pragma once
// The embedded-asset scheme ("app"): pages and files of the asset table.

#include <webkit2/webkit2.h>

#include "platform/assets.h"

namespace platform::gtk {

// Answers `request` from `assets` (null while the program has none): the asset, or 404.
void serve_asset(WebKitURISchemeRequest* request, const Assets* assets);

}  // namespace platform::gtk
