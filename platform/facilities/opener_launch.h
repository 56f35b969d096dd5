#pragma once
// Hands an address or a path to the desktop's default handler (xdg-open).

#include <string>

#include "platform/error.h"

namespace platform {

// Starts `xdg-open <target>` without a shell and does not wait for it to finish.
Result<void> open_with_default_handler(const std::string& target);

}  // namespace platform
