// Images held natively (this platform answers every image command as not supported).
import { addMethods, invoke } from "./invoke.js";
import { Resource } from "./resource.js";

export class Image extends Resource {
  static async new(rgba, width, height) {
    return new Image(await invoke("plugin:image|new", { rgba: Array.from(rgba), width, height }));
  }

  // `bytes`: an encoded image (Uint8Array or ArrayBuffer).
  static async fromBytes(bytes) {
    return new Image(await invoke("plugin:image|from_bytes", bytes));
  }

  static async fromPath(path) {
    return new Image(await invoke("plugin:image|from_path", { path }));
  }
}
addMethods(Image.prototype, "image", ["rgba", "size"], (image) => ({ rid: image.rid }));
