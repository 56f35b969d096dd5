#pragma once
// Reads a request body to its end on the main thread without waiting on it.

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/gtk/gobject_ptr.h"

namespace platform::gtk {

using BodyDone = std::function<void(std::optional<std::vector<uint8_t>>)>;

// Calls `done` with every byte of `stream` (none for a null stream), or with nothing when
// reading fails. What is ready is read at once; the rest as the main loop sees it arrive.
void read_body(GObjectPtr<GInputStream> stream, BodyDone done);

}  // namespace platform::gtk
