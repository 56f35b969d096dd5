#pragma once
// The page side of the transport (platform_script.js, ipc_world_script.js), embedded at
// build time.

#include <string_view>

namespace platform::gtk {

// A function body that expects `metadata` ({window, webview} labels) in scope; runs in the
// page's own script world.
extern const std::string_view kPlatformScript;
// Runs in the program's script world (kIpcWorld) and makes the calls that the platform
// script hands over.
extern const std::string_view kIpcWorldScript;
inline constexpr const char* kIpcWorld = "korvane-ipc";

}  // namespace platform::gtk
