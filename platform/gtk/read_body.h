#pragma once
// Reads a request body to its end, asynchronously, up to a size limit.

#include <gio/gio.h>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <vector>

#include "platform/gtk/gobject_ptr.h"

namespace platform::gtk {

enum class BodyError { Unreadable, TooLarge };

using BodyDone = std::function<void(std::expected<std::vector<uint8_t>, BodyError>)>;

// Calls `done` on the main loop with every byte of `stream` (none for a null stream); with
// TooLarge as soon as more than `limit` bytes arrived, with Unreadable when reading fails.
// The main loop never waits on the stream.
void read_body(GObjectPtr<GInputStream> stream, size_t limit, BodyDone done);

}  // namespace platform::gtk
