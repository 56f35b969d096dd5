// Tray icons (this platform answers every tray command as not supported).
import { addMethods, invoke } from "./invoke.js";
import { Resource } from "./resource.js";

export class TrayIcon extends Resource {
  constructor(rid, id) {
    super(rid);
    this.id = id;
  }

  static async new(options = {}) {
    const [rid, id] = await invoke("plugin:tray|new", { options });
    return new TrayIcon(rid, id);
  }

  static async getById(id) {
    const rid = await invoke("plugin:tray|get_by_id", { id });
    return rid == null ? null : new TrayIcon(rid, id);
  }

  static removeById(id) {
    return invoke("plugin:tray|remove_by_id", { id });
  }
}
addMethods(
  TrayIcon.prototype,
  "tray",
  [
    "setIcon",
    "setMenu",
    "setTooltip",
    "setTitle",
    "setVisible",
    "setTempDirPath",
    "setIconAsTemplate",
    "setShowMenuOnLeftClick",
  ],
  (tray, value) => ({ rid: tray.rid, value }),
);
