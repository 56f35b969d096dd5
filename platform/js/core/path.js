// Path text operations (POSIX) and the user's well-known folders.
import { invoke } from "./invoke.js";

export const BaseDirectory = Object.freeze({
  Audio: 1,
  Cache: 2,
  Config: 3,
  Data: 4,
  LocalData: 5,
  Document: 6,
  Download: 7,
  Picture: 8,
  Public: 9,
  Video: 10,
  Resource: 11,
  Temp: 12,
  AppConfig: 13,
  AppData: 14,
  AppLocalData: 15,
  AppCache: 16,
  AppLog: 17,
  Desktop: 18,
  Executable: 19,
  Font: 20,
  Home: 21,
  Runtime: 22,
  Template: 23,
});

export const sep = "/";
export const delimiter = ":";

// The folder `directory` (a BaseDirectory), joined with `path` when given.
export const resolveDirectory = (directory, path) =>
  invoke("plugin:path|resolve_directory", { directory, path: path ?? null });

// audioDir(), cacheDir(), ..., templateDir()
export const dirs = Object.fromEntries(
  Object.entries(BaseDirectory).map(([name, directory]) => [
    name[0].toLowerCase() + name.slice(1) + "Dir",
    () => resolveDirectory(directory),
  ]),
);

export const resolveResource = (path) => resolveDirectory(BaseDirectory.Resource, path);
export const join = (...paths) => invoke("plugin:path|join", { paths });
export const resolve = (...paths) => invoke("plugin:path|resolve", { paths });
export const normalize = (path) => invoke("plugin:path|normalize", { path });
export const dirname = (path) => invoke("plugin:path|dirname", { path });
export const extname = (path) => invoke("plugin:path|extname", { path });
export const basename = (path, ext) => invoke("plugin:path|basename", { path, ext: ext ?? null });
export const isAbsolute = (path) => invoke("plugin:path|is_absolute", { path });
