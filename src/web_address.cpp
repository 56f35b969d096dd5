/*
 * Parses text as a URL and returns it only for the http and https schemes.
 */
#include "web_address.h"

namespace kv_desktop_lib {

std::optional<platform::Url> web_address(std::string_view text) {
  auto url = platform::Url::parse(text);
  if (!url || (url->scheme() != "http" && url->scheme() != "https")) return std::nullopt;
  return std::move(*url);
}

}  // namespace kv_desktop_lib
