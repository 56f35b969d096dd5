// plugin:resources|close. Resources come from the menu, tray and image facilities, which
// are not supported here, so no resource id is ever found.
#include "call_args.h"
#include "commands.h"

namespace platform {

void register_resources_commands(CommandTable& commands) {
  commands["plugin:resources|close"] = [](const AppHandle&, PageCall& call) {
    auto rid = id_argument(call, "rid");
    if (!rid) return call.reject(rid.error().message);
    call.reject("resource id " + std::to_string(*rid) + " not found");
  };
}

}  // namespace platform
