/*
 * Turns window positions, sizes and monitor descriptions into the JSON objects that page commands
 * answer with. A monitor nests the position and size converters for both its bounds and its work
 * area.
 */
#include "geometry_json.h"

namespace platform {

Json to_json(const PhysicalPosition& position) { return {{"x", position.x}, {"y", position.y}}; }

Json to_json(const PhysicalSize& size) { return {{"width", size.width}, {"height", size.height}}; }

Json to_json(const MonitorInfo& monitor) {
  // A monitor without a name gives JSON null for "name"; the key is not left out.
  return {{"name", monitor.name ? Json(*monitor.name) : Json()},
          {"position", to_json(monitor.bounds.position)},
          {"size", to_json(monitor.bounds.size)},
          {"workArea",
           {{"position", to_json(monitor.work_area.position)},
            {"size", to_json(monitor.work_area.size)}}},
          {"scaleFactor", monitor.scale_factor}};
}

}  // namespace platform
