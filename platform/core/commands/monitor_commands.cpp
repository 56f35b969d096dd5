// plugin:window|current_monitor, primary_monitor, available_monitors, monitor_from_point,
// cursor_position.
#include <algorithm>

#include "call_args.h"
#include "geometry_json.h"
#include "window_call.h"

namespace platform {
namespace {

// Half-open test, so a point on a shared edge belongs to only one monitor: bounds at x 0 with
// width 1920 contain x 1919.5 but not x 1920.
bool contains(const PhysicalRect& rect, double x, double y) {
  return x >= rect.position.x && y >= rect.position.y &&
         x < rect.position.x + static_cast<double>(rect.size.width) &&
         y < rect.position.y + static_cast<double>(rect.size.height);
}

// The first monitor that `pick` accepts, as JSON, or null.
template <class Pick>
Result<Json> find_monitor(NativeWindow& w, Pick pick) {
  // A failure to list the monitors is passed through as the error. Finding no match is not an
  // error and answers JSON null.
  auto monitors = w.monitors();
  if (!monitors) return std::unexpected(monitors.error());
  auto it = std::find_if(monitors->begin(), monitors->end(), pick);
  return it == monitors->end() ? Json() : to_json(*it);
}

Result<Json> current_monitor(NativeWindow& w) {
  auto frame = w.frame(WindowFrame::Outer);
  if (!frame) return std::unexpected(frame.error());
  // The window's monitor is the one holding the centre of its outer frame. For example, position
  // (100, 50) with size 800x600 gives the point (500, 350). A centre outside every monitor answers
  // null.
  double x = frame->position.x + frame->size.width / 2.0;
  double y = frame->position.y + frame->size.height / 2.0;
  return find_monitor(w, [&](const MonitorInfo& m) { return contains(m.bounds, x, y); });
}

Result<Json> available_monitors(NativeWindow& w) {
  auto monitors = w.monitors();
  if (!monitors) return std::unexpected(monitors.error());
  Json out = Json::array();
  for (const auto& m : *monitors) out.push_back(to_json(m));
  return out;
}

}  // namespace

void register_monitor_commands(CommandTable& commands) {
  commands["plugin:window|current_monitor"] = on_window(current_monitor);
  // The primary monitor is the first one flagged primary; if none is flagged, the answer is null.
  commands["plugin:window|primary_monitor"] = on_window([](NativeWindow& w) {
    return find_monitor(w, [](const MonitorInfo& m) { return m.primary; });
  });
  commands["plugin:window|available_monitors"] = on_window(available_monitors);
  commands["plugin:window|cursor_position"] = on_window([](NativeWindow& w) -> Result<Json> {
    auto position = w.cursor_position();
    if (!position) return std::unexpected(position.error());
    return to_json(*position);
  });
  // Both coordinates are checked before the window is looked up, so a bad x or y rejects even when
  // the target window is missing. The checked values are captured by value into a one-off window
  // command, which is built and run at once with the same app and call.
  commands["plugin:window|monitor_from_point"] = [](const AppHandle& app, PageCall& call) {
    auto x = number_argument(call, "x");
    if (!x) return call.reject(x.error().message);
    auto y = number_argument(call, "y");
    if (!y) return call.reject(y.error().message);
    on_window([x = *x, y = *y](NativeWindow& w) {
      return find_monitor(w, [&](const MonitorInfo& m) { return contains(m.bounds, x, y); });
    })(app, call);
  };
}

}  // namespace platform
