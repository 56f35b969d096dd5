// plugin:window|*: what pages may ask of a window, and internal_toggle_maximize.
#include <algorithm>

#include "geometry_json.h"
#include "window_call.h"

namespace platform {
namespace {

// The flag's Result is answered as it is, so a failed flag read becomes the rejection.
CommandFn flag_query(WindowFlag flag) {
  return on_window([flag](NativeWindow& w) { return w.flag(flag); });
}

// Which frame is read, inner or outer, is fixed at registration by the captured value. A failed
// frame read is passed through as the error.
CommandFn position_query(WindowFrame frame) {
  return on_window([frame](NativeWindow& w) -> Result<Json> {
    auto rect = w.frame(frame);
    if (!rect) return std::unexpected(rect.error());
    return to_json(rect->position);
  });
}

// Works like the position query, but answers {width, height} of the chosen frame.
CommandFn size_query(WindowFrame frame) {
  return on_window([frame](NativeWindow& w) -> Result<Json> {
    auto rect = w.frame(frame);
    if (!rect) return std::unexpected(rect.error());
    return to_json(rect->size);
  });
}

// Does nothing when the window cannot be maximized; otherwise it sets the opposite of the current
// maximized state. If either flag read fails, it stops before any change.
Result<void> toggle_maximize(NativeWindow& w) {
  auto maximizable = w.flag(WindowFlag::Maximizable);
  if (!maximizable) return std::unexpected(maximizable.error());
  // A window that is not maximizable answers success, not an error.
  if (!*maximizable) return {};
  auto maximized = w.flag(WindowFlag::Maximized);
  if (!maximized) return std::unexpected(maximized.error());
  return w.set_maximized(!*maximized);
}

}  // namespace

void register_window_commands(CommandTable& commands) {
  // The labels are sorted, so the answer's order does not follow the window collection's
  // iteration.
  commands["plugin:window|get_all_windows"] = [](const AppHandle& app, PageCall& call) {
    Json labels = Json::array();
    for (const auto& [label, window] : app.windows()) labels.push_back(label);
    std::sort(labels.begin(), labels.end());
    call.resolve(labels);
  };
  commands["plugin:window|inner_position"] = position_query(WindowFrame::Inner);
  commands["plugin:window|outer_position"] = position_query(WindowFrame::Outer);
  commands["plugin:window|inner_size"] = size_query(WindowFrame::Inner);
  commands["plugin:window|outer_size"] = size_query(WindowFrame::Outer);
  commands["plugin:window|scale_factor"] =
      on_window([](NativeWindow& w) { return w.scale_factor(); });
  commands["plugin:window|title"] = on_window([](NativeWindow& w) { return w.title(); });
  commands["plugin:window|theme"] = on_window([](NativeWindow& w) { return w.theme(); });
  // Wrapped in a Result so that on_window, which answers a Result, can take it like the other
  // queries.
  commands["plugin:window|is_minimized"] =
      on_window([](NativeWindow& w) { return Result<bool>(w.is_minimized()); });
  commands["plugin:window|is_always_on_top"] = flag_query(WindowFlag::AlwaysOnTop);
  commands["plugin:window|is_closable"] = flag_query(WindowFlag::Closable);
  commands["plugin:window|is_decorated"] = flag_query(WindowFlag::Decorated);
  commands["plugin:window|is_enabled"] = flag_query(WindowFlag::Enabled);
  commands["plugin:window|is_focused"] = flag_query(WindowFlag::Focused);
  commands["plugin:window|is_fullscreen"] = flag_query(WindowFlag::Fullscreen);
  commands["plugin:window|is_maximizable"] = flag_query(WindowFlag::Maximizable);
  commands["plugin:window|is_maximized"] = flag_query(WindowFlag::Maximized);
  commands["plugin:window|is_minimizable"] = flag_query(WindowFlag::Minimizable);
  commands["plugin:window|is_resizable"] = flag_query(WindowFlag::Resizable);
  commands["plugin:window|is_visible"] = flag_query(WindowFlag::Visible);
  commands["plugin:window|internal_toggle_maximize"] = on_window(toggle_maximize);
}

}  // namespace platform
