#pragma once
// The description of one window, as the configuration and page calls give it.

#include <optional>
#include <string>
#include <variant>

#include "platform/error.h"
#include "platform/json.h"
#include "platform/url.h"

namespace platform {

// Where a window starts: a page of the asset table, an http(s) address, or another scheme.
struct AppPage {
  std::string path;
};
struct ExternalUrl {
  Url url;
};
struct CustomProtocolUrl {
  Url url;
};
using WindowUrl = std::variant<AppPage, ExternalUrl, CustomProtocolUrl>;

// Classifies a parsed URL: http and https are external, anything else a custom protocol.
WindowUrl window_url_from(Url url);
// Parses a window address as the configuration writes it: a URL, or else an app page path.
WindowUrl window_url_from_text(std::string_view text);
// The address a web view loads for it (app pages on the asset scheme).
std::string address_of(const WindowUrl& url);

// Field order follows the window-description keys.
struct WindowConfig {
  std::string label = "main";
  bool create = true;
  WindowUrl url = AppPage{"index.html"};
  std::optional<std::string> user_agent;
  bool drag_drop_enabled = true;
  bool center = false;
  std::optional<double> x;
  std::optional<double> y;
  double width = 800.0;
  double height = 600.0;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> max_width;
  std::optional<double> max_height;
  std::optional<Json> prevent_overflow;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  std::string title = "Korvane Desktop";
  bool fullscreen = false;
  bool focus = true;
  bool focusable = true;
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool always_on_bottom = false;
  bool always_on_top = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  std::optional<std::string> window_classname;
  std::optional<std::string> theme;
  std::string title_bar_style = "Visible";
  std::optional<Json> traffic_light_position;
  bool hidden_title = false;
  bool accept_first_mouse = false;
  std::optional<std::string> tabbing_identifier;
  std::optional<std::string> additional_browser_args;
  bool shadow = true;
  std::optional<Json> window_effects;
  bool incognito = false;
  std::optional<std::string> parent;
  std::optional<std::string> proxy_url;
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool use_https_scheme = false;
  std::optional<bool> devtools;
  std::optional<std::string> background_color;
  std::optional<std::string> background_throttling;
  bool javascript_disabled = false;
  bool allow_link_preview = true;
  bool disable_input_accessory_view = false;
};

// Reads a window description from its camelCase JSON keys; unknown keys are an error.
Result<WindowConfig> window_config_from_json(const Json& value);

}  // namespace platform
