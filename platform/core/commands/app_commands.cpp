// plugin:app|version, name, identifier, bundle_type, platform_version: what the
// application knows of itself.
#include <cstdlib>

#include "commands.h"
#include "platform/process.h"

namespace platform {
namespace {

// The version of this web-view application platform.
constexpr std::string_view kPlatformVersion = "1.0.0";

// How the running program was installed: an AppImage, a Debian package (under /usr),
// or not packaged at all (null).
Json bundle_type() {
  if (std::getenv("APPIMAGE")) return "appimage";
  if (current_exe().string().starts_with("/usr/")) return "deb";
  return nullptr;
}

}  // namespace

void register_app_commands(CommandTable& commands) {
  commands["plugin:app|version"] = [](const AppHandle& app, PageCall& call) {
    call.resolve(Json(app.context().package.version.to_string()));
  };
  commands["plugin:app|name"] = [](const AppHandle& app, PageCall& call) {
    call.resolve(Json(app.context().package.name));
  };
  commands["plugin:app|identifier"] = [](const AppHandle& app, PageCall& call) {
    call.resolve(Json(app.context().config.identifier));
  };
  commands["plugin:app|bundle_type"] = [](const AppHandle&, PageCall& call) {
    call.resolve(bundle_type());
  };
  commands["plugin:app|platform_version"] = [](const AppHandle&, PageCall& call) {
    call.resolve(Json(kPlatformVersion));
  };
}

}  // namespace platform
