#pragma once
// Splits a whole-URL pattern string ("https://*.example/:path") into its components.

#include <expected>
#include <string_view>

#include "platform/urlpattern.h"

namespace platform::urlpattern {

std::expected<UrlPatternInit, UrlPatternError> parse_constructor_string(std::string_view input);

}  // namespace platform::urlpattern
