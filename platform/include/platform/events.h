#pragma once
// Application-wide named events with JSON payloads.

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

using EventId = uint32_t;

struct Event {
  EventId id = 0;
  std::string payload;  // JSON text
};

using EventHandler = std::function<void(const Event&)>;

}  // namespace platform
