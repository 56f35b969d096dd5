/*
 * Converts between asset keys and page URLs under kAssetOrigin.
 */
#include "platform/app_url.h"

namespace platform {

std::string app_page_url(std::string_view path) {
  std::string url(kAssetOrigin);
  url += '/';
  url += path.starts_with('/') ? path.substr(1) : path;
  return url;
}

std::string asset_key_of(std::string_view url) {
  if (!url.starts_with(kAssetOrigin)) return {};
  std::string_view rest = url.substr(kAssetOrigin.size());
  if (!rest.starts_with('/')) return {};
  rest = rest.substr(0, rest.find_first_of("?#"));
  // Query and fragment are cut off, and the bare root maps to /index.html. For example, the origin
  // plus "/?a=1" gives "/index.html", and a URL from another origin gives an empty key.
  return rest == "/" ? std::string("/index.html") : std::string(rest);
}

}  // namespace platform
