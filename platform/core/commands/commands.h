#pragma once
// The platform's own page commands, one registration per facility.

#include "../app_core.h"

namespace platform {

void register_event_commands(AppCore& app, CommandTable& commands);
void register_app_commands(CommandTable& commands);
void register_path_commands(CommandTable& commands);
void register_resources_commands(CommandTable& commands);
void register_window_commands(CommandTable& commands);
void register_monitor_commands(CommandTable& commands);
void register_webview_commands(CommandTable& commands);
void register_unsupported_commands(const AppCore& app, CommandTable& commands);

// Settles `call` with the value of `result` as JSON, or with its error text.
template <class T>
void answer(PageCall& call, const Result<T>& result) {
  if (!result) {
    call.reject(result.error().message);
  } else if constexpr (std::is_void_v<T>) {
    call.resolve(Json());
  } else {
    call.resolve(Json(*result));
  }
}

}  // namespace platform
