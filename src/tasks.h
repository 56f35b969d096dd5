#pragma once
// The start-up task with its target given, as open_remote_when_online runs it on REMOTE_URL.

#include <string>

#include "lib.h"

namespace kv_desktop_lib {

platform::Task<void> open_remote_when_online(platform::Window main, platform::AppHandle app,
                                             std::string remote);

}  // namespace kv_desktop_lib
