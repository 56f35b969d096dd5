/*
 * Answers a WebKit custom-scheme request by looking up the URL's asset key in the table. It
 * replies with the bytes and a content type chosen from the key, or with a plain-text 404.
 */
#include "asset_scheme.h"

#include <string>

#include "platform/app_url.h"
#include "platform/content_type.h"
#include "scheme_response.h"

namespace platform::gtk {

void serve_asset(WebKitURISchemeRequest* request, const Assets* assets) {
  std::string key = asset_key_of(webkit_uri_scheme_request_get_uri(request));
  // An empty key or a missing table is answered like an absent asset.
  auto bytes = assets && !key.empty() ? assets->get(key) : std::nullopt;
  if (!bytes) {
    finish(request, text_response(404, "Not found: " + key));
    return;
  }
  finish(request, SchemeResponse{200, std::string(content_type_for(key)), std::move(*bytes), {}});
}

}  // namespace platform::gtk
