// Windows: what a page may ask of them, and events addressed to them.
import { addMethods, currentWindowLabel, invoke } from "./invoke.js";
import * as events from "./event.js";

export class Window {
  constructor(label) {
    this.label = label;
  }

  listen(event, handler) {
    return events.listen(event, handler, { target: this.label });
  }

  once(event, handler) {
    return events.once(event, handler, { target: this.label });
  }

  emit(event, payload) {
    return events.emit(event, payload);
  }

  emitTo(target, event, payload) {
    return events.emitTo(target, event, payload);
  }

  // Maximizes or restores the window, when it is maximizable.
  toggleMaximize() {
    return invoke("plugin:window|internal_toggle_maximize", { label: this.label });
  }
}

// Each resolves with the answer for this window: {x, y}, {width, height} (physical
// pixels), a flag, the title, "light" or "dark", or the window's monitor (or null).
addMethods(
  Window.prototype,
  "window",
  [
    "title",
    "theme",
    "scaleFactor",
    "innerPosition",
    "outerPosition",
    "innerSize",
    "outerSize",
    "isAlwaysOnTop",
    "isClosable",
    "isDecorated",
    "isEnabled",
    "isFocused",
    "isFullscreen",
    "isMaximizable",
    "isMaximized",
    "isMinimizable",
    "isMinimized",
    "isResizable",
    "isVisible",
    "currentMonitor",
  ],
  (window) => ({ label: window.label }),
);

export const getCurrentWindow = () => new Window(currentWindowLabel);

export async function getAllWindows() {
  const labels = await invoke("plugin:window|get_all_windows");
  return labels.map((label) => new Window(label));
}

// Monitors: {name, position, size, workArea: {position, size}, scaleFactor}.
export const currentMonitor = () => invoke("plugin:window|current_monitor");
export const primaryMonitor = () => invoke("plugin:window|primary_monitor");
export const availableMonitors = () => invoke("plugin:window|available_monitors");
export const monitorFromPoint = (x, y) => invoke("plugin:window|monitor_from_point", { x, y });
export const cursorPosition = () => invoke("plugin:window|cursor_position");
