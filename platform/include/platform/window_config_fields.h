#pragma once
// The window-description keys: X(json key, member of WindowConfig, kind), in declaration order.

#define KV_WINDOW_CONFIG_FIELDS(X) \
  X(label, label, Str) \
  X(create, create, Bool) \
  X(url, url, Url) \
  X(userAgent, user_agent, OptStr) \
  X(dragDropEnabled, drag_drop_enabled, Bool) \
  X(center, center, Bool) \
  X(x, x, OptDbl) \
  X(y, y, OptDbl) \
  X(width, width, Dbl) \
  X(height, height, Dbl) \
  X(minWidth, min_width, OptDbl) \
  X(minHeight, min_height, OptDbl) \
  X(maxWidth, max_width, OptDbl) \
  X(maxHeight, max_height, OptDbl) \
  X(preventOverflow, prevent_overflow, OptJson) \
  X(resizable, resizable, Bool) \
  X(maximizable, maximizable, Bool) \
  X(minimizable, minimizable, Bool) \
  X(closable, closable, Bool) \
  X(title, title, Str) \
  X(fullscreen, fullscreen, Bool) \
  X(focus, focus, Bool) \
  X(focusable, focusable, Bool) \
  X(transparent, transparent, Bool) \
  X(maximized, maximized, Bool) \
  X(visible, visible, Bool) \
  X(decorations, decorations, Bool) \
  X(alwaysOnBottom, always_on_bottom, Bool) \
  X(alwaysOnTop, always_on_top, Bool) \
  X(visibleOnAllWorkspaces, visible_on_all_workspaces, Bool) \
  X(contentProtected, content_protected, Bool) \
  X(skipTaskbar, skip_taskbar, Bool) \
  X(windowClassname, window_classname, OptStr) \
  X(theme, theme, OptStr) \
  X(titleBarStyle, title_bar_style, Str) \
  X(trafficLightPosition, traffic_light_position, OptJson) \
  X(hiddenTitle, hidden_title, Bool) \
  X(acceptFirstMouse, accept_first_mouse, Bool) \
  X(tabbingIdentifier, tabbing_identifier, OptStr) \
  X(additionalBrowserArgs, additional_browser_args, OptStr) \
  X(shadow, shadow, Bool) \
  X(windowEffects, window_effects, OptJson) \
  X(incognito, incognito, Bool) \
  X(parent, parent, OptStr) \
  X(proxyUrl, proxy_url, OptStr) \
  X(zoomHotkeysEnabled, zoom_hotkeys_enabled, Bool) \
  X(browserExtensionsEnabled, browser_extensions_enabled, Bool) \
  X(useHttpsScheme, use_https_scheme, Bool) \
  X(devtools, devtools, OptBool) \
  X(backgroundColor, background_color, OptStr) \
  X(backgroundThrottling, background_throttling, OptStr) \
  X(javascriptDisabled, javascript_disabled, Bool) \
  X(allowLinkPreview, allow_link_preview, Bool) \
  X(disableInputAccessoryView, disable_input_accessory_view, Bool)
