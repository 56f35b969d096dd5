#pragma once
// The page side of the transport (platform_script.js), embedded at build time.

#include <string_view>

namespace platform::gtk {

// A function body that expects `metadata` ({window, webview} labels) in scope.
extern const std::string_view kPlatformScript;

}  // namespace platform::gtk
