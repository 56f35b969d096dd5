// plugin:webview|*: listing, reading and closing web views, their developer tools, and
// windows that pages create.
#include <algorithm>
#include <variant>

#include "call_args.h"
#include "geometry_json.h"
#include "window_call.h"

namespace platform {
namespace {

// Flips the developer tools according to their current state. It reports no error of its own.
Result<void> toggle_devtools(NativeWindow& w) {
  if (w.is_devtools_open()) {
    w.close_devtools();
  } else {
    w.open_devtools();
  }
  return {};
}

// A page opens app pages and http(s) addresses only, under a label of its choosing.
Result<WindowConfig> page_window_config(const PageCall& call) {
  // Checks run in order: the options exist and parse as a window config, carry a valid string
  // label, and name no custom-protocol URL. The first failure becomes the rejection, reported
  // under the "options" argument.
  const Json* options = argument(call, "options");
  if (!options) return std::unexpected(argument_error(call, "options", "missing"));
  auto config = window_config_from_json(*options);
  if (!config) return std::unexpected(argument_error(call, "options", config.error().message));
  auto label = options->find("label");
  if (label == options->end() || !label->is_string() ||
      !is_valid_name(label->get_ref<const std::string&>())) {
    return std::unexpected(argument_error(call, "options", "label: " + std::string(kNameRule)));
  }
  if (std::holds_alternative<CustomProtocolUrl>(config->url)) {
    return std::unexpected(
        argument_error(call, "options", "url: only app pages and http(s) addresses"));
  }
  // create is set only after every check has passed.
  config->create = true;
  return config;
}

}  // namespace

void register_webview_commands(CommandTable& commands) {
  commands["plugin:webview|get_all_webviews"] = [](const AppHandle& app, PageCall& call) {
    Json webviews = Json::array();
    // Each window is listed as one web view, with the window's label in both fields. The list is
    // sorted by label, so its order does not follow the window collection.
    for (const auto& [label, window] : app.windows()) {
      webviews.push_back({{"label", label}, {"windowLabel", label}});
    }
    std::sort(webviews.begin(), webviews.end(),
              [](const Json& a, const Json& b) { return a["label"] < b["label"]; });
    call.resolve(webviews);
  };
  commands["plugin:webview|webview_position"] = on_window([](NativeWindow& w) -> Result<Json> {
    auto rect = w.webview_frame();
    if (!rect) return std::unexpected(rect.error());
    return to_json(rect->position);
  });
  commands["plugin:webview|webview_size"] = on_window([](NativeWindow& w) -> Result<Json> {
    auto rect = w.webview_frame();
    if (!rect) return std::unexpected(rect.error());
    return to_json(rect->size);
  });
  commands["plugin:webview|internal_toggle_devtools"] = on_window(toggle_devtools);
  commands["plugin:webview|webview_close"] = on_window([](NativeWindow& w) -> Result<void> {
    // close reports no failure, so this command rejects only when the target window is not found.
    w.close();
    return {};
  });
  commands["plugin:webview|create_webview_window"] = [](const AppHandle& app, PageCall& call) {
    auto config = page_window_config(call);
    if (!config) return call.reject(config.error().message);
    // The page gets null once creation succeeds, or the creation error; the new window itself is
    // not returned.
    auto window = app.core()->create_window(*config);
    if (!window) return call.reject(window.error().message);
    call.resolve(Json());
  };
}

}  // namespace platform
