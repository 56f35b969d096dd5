#pragma once
// Window geometry and monitors as page commands answer them.

#include "platform/backend.h"
#include "platform/json.h"

namespace platform {

Json to_json(const PhysicalPosition& position);  // {x, y}
Json to_json(const PhysicalSize& size);          // {width, height}
// {name, position, size, workArea: {position, size}, scaleFactor}
Json to_json(const MonitorInfo& monitor);

}  // namespace platform
