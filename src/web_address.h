#pragma once
// The addresses that the shell sends a window to on a page's word: http and https only.

#include <optional>
#include <string_view>

#include "platform/url.h"

namespace kv_desktop_lib {

// `text` parsed as a URL when it parses and its scheme is http or https; none otherwise
// (file:, data:, javascript:, a text that is no URL).
std::optional<platform::Url> web_address(std::string_view text);

}  // namespace kv_desktop_lib
