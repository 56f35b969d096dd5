// The page interface: window.__KORVANE__, over the platform's page-call transport.
import * as app from "./app.js";
import * as event from "./event.js";
import { Image } from "./image.js";
import { invoke } from "./invoke.js";
import { Menu, MenuItem } from "./menu.js";
import * as path from "./path.js";
import { TrayIcon } from "./tray.js";
import * as webview from "./webview.js";
import * as window_ from "./window.js";

const { dirs, ...pathCalls } = path;

// Facility interfaces (deepLink, http, opener) are added later as further properties.
function create() {
  const korvane = {};
  for (const [name, value] of Object.entries({
  invoke,
  event: Object.freeze({ ...event }),
  app: Object.freeze({ ...app }),
  path: Object.freeze({ ...pathCalls, ...dirs }),
  window: Object.freeze({ ...window_ }),
  webview: Object.freeze({ ...webview }),
  image: Object.freeze({ Image }),
  menu: Object.freeze({ Menu, MenuItem }),
  tray: Object.freeze({ TrayIcon }),
  })) {
    Object.defineProperty(korvane, name, { value, enumerable: true });
  }
  return korvane;
}

if (window.__KORVANE_INTERNALS__ && !("__KORVANE__" in window)) {
  Object.defineProperty(window, "__KORVANE__", { value: create() });
}
