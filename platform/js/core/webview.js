// Web views (one per window here) and windows that pages create.
import { currentWebviewLabel, currentWindowLabel, invoke } from "./invoke.js";
import * as events from "./event.js";
import { Window } from "./window.js";

const call = (command) =>
  function () {
    return invoke(`plugin:webview|${command}`, { label: this.label });
  };

// position() {x, y} within the window and size() {width, height}, in physical pixels;
// toggleDevtools() opens the developer tools, or closes them when open.
const webviewMethods = {
  position: call("webview_position"),
  size: call("webview_size"),
  close: call("webview_close"),
  toggleDevtools: call("internal_toggle_devtools"),
};

function addWebviewMethods(prototype) {
  for (const [name, value] of Object.entries(webviewMethods)) {
    Object.defineProperty(prototype, name, { value });
  }
}

export class Webview {
  constructor(label, windowLabel = label) {
    this.label = label;
    this.windowLabel = windowLabel;
  }

  listen(event, handler) {
    return events.listen(event, handler, { target: this.label });
  }

  once(event, handler) {
    return events.once(event, handler, { target: this.label });
  }
}
addWebviewMethods(Webview.prototype);

// A window together with its web view.
export class WebviewWindow extends Window {
  // Opens a new window; `options` holds window-description keys (url, title, width, ...).
  static async create(label, options = {}) {
    await invoke("plugin:webview|create_webview_window", { options: { ...options, label } });
    return new WebviewWindow(label);
  }
}
addWebviewMethods(WebviewWindow.prototype);

export const getCurrentWebview = () => new Webview(currentWebviewLabel, currentWindowLabel);
export const getCurrentWebviewWindow = () => new WebviewWindow(currentWindowLabel);

export async function getAllWebviews() {
  const webviews = await invoke("plugin:webview|get_all_webviews");
  return webviews.map((w) => new Webview(w.label, w.windowLabel));
}
