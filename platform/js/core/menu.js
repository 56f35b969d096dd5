// Menus built by pages (this platform answers every menu command as not supported).
import { addMethods, invoke } from "./invoke.js";
import { Resource } from "./resource.js";

class MenuResource extends Resource {
  constructor(rid, kind) {
    super(rid);
    this.kind = kind;
  }

  static async create(kind, options = {}) {
    return new this(await invoke("plugin:menu|new", { kind, options }), kind);
  }
}

const menuArgs = (menu, ...args) => ({ rid: menu.rid, kind: menu.kind, args });

export class Menu extends MenuResource {
  static new(options) {
    return Menu.create("Menu", options);
  }

  static async default() {
    return new Menu(await invoke("plugin:menu|create_default"), "Menu");
  }
}
addMethods(
  Menu.prototype,
  "menu",
  [
    "append",
    "prepend",
    "insert",
    "remove",
    "removeAt",
    "items",
    "get",
    "popup",
    "setAsAppMenu",
    "setAsWindowMenu",
    "setAsWindowsMenuForNsapp",
    "setAsHelpMenuForNsapp",
  ],
  menuArgs,
);

export class MenuItem extends MenuResource {
  // `kind`: "MenuItem", "Check", "Icon", "Predefined" or "Submenu".
  static new(options, kind = "MenuItem") {
    return MenuItem.create(kind, options);
  }
}
addMethods(
  MenuItem.prototype,
  "menu",
  ["text", "setText", "isEnabled", "setEnabled", "setAccelerator", "isChecked", "setChecked", "setIcon"],
  menuArgs,
);
