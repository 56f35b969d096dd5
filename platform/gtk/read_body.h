#pragma once
// Reads a request body to its end without blocking the main thread.

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/gtk/gobject_ptr.h"

namespace platform::gtk {

// Calls `done` on the main thread with every byte of `stream` (none for a null stream),
// or with nothing when reading fails.
void read_body(GObjectPtr<GInputStream> stream,
               std::function<void(std::optional<std::vector<uint8_t>>)> done);

}  // namespace platform::gtk
