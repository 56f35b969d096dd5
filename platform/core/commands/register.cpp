/*
 * Fills the command table from each command group in turn. Assignment by key overwrites, so a
 * later group would replace an earlier group's handler of the same name.
 */
#include "commands.h"

namespace platform {

void register_core_commands(AppCore& app, CommandTable& commands) {
  register_event_commands(app, commands);
  register_app_commands(commands);
  register_path_commands(commands);
  register_resources_commands(commands);
  register_window_commands(commands);
  register_monitor_commands(commands);
  register_webview_commands(commands);
  register_unsupported_commands(app, commands);
}

}  // namespace platform
