// A native object that a page holds by resource id.
import { invoke } from "./invoke.js";

export class Resource {
  constructor(rid) {
    this.rid = rid;
  }

  close() {
    return invoke("plugin:resources|close", { rid: this.rid });
  }
}
