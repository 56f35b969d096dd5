/*
 * Picks the window a command acts on: the label argument if given, else the caller's window. A
 * malformed label rejects, and an unknown window or one without a native window gives "window not
 * found".
 */
#include "window_target.h"

#include "call_args.h"

namespace platform {

Result<std::shared_ptr<NativeWindow>> target_window(const AppHandle& app, const PageCall& call) {
  auto label = optional_string_argument(call, "label");
  if (!label) return std::unexpected(label.error());
  std::string name = label->value_or(call.window_label());
  auto window = app.get_window(name);
  auto native = window ? window->native() : nullptr;
  if (!native) return fail("window not found: " + name);
  return native;
}

}  // namespace platform
