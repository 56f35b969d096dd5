// The menu, tray and image facilities, which pages cannot use here: every command of
// their manifests answers that it is not supported.
#include "commands.h"

namespace platform {

void register_unsupported_commands(const AppCore& app, CommandTable& commands) {
  if (!app.context_.authority) return;
  const auto& manifests = app.context_.authority->manifests();
  for (std::string_view facility : {"menu", "tray", "image"}) {
    auto manifest = manifests.find("core:" + std::string(facility));
    if (manifest == manifests.end()) continue;
    for (const auto& [id, permission] : manifest->second.permissions) {
      for (const auto& command : permission.allow_commands) {
        std::string key = "plugin:" + std::string(facility) + "|" + command;
        commands[key] = [key](const AppHandle&, PageCall& call) {
          call.reject(key + " is not supported on this platform");
        };
      }
    }
  }
}

}  // namespace platform
