#pragma once
// Hands an address or a folder to the desktop's default handler (xdg-open).

#include <functional>
#include <string>

#include "platform/error.h"

namespace platform {

// Told once whether the program started.
using LaunchStarted = std::function<void(Result<void>)>;

// Starts `xdg-open <target>` without a shell, tells `started`, then waits for the program
// to end. Blocks: run it on a LaunchQueue worker.
void run_default_handler(const std::string& target, const LaunchStarted& started);

}  // namespace platform
