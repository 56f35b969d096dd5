// What the application knows of itself.
import { invoke } from "./invoke.js";

export const getVersion = () => invoke("plugin:app|version");
export const getName = () => invoke("plugin:app|name");
export const getIdentifier = () => invoke("plugin:app|identifier");
// "deb", "appimage", or null when not packaged.
export const getBundleType = () => invoke("plugin:app|bundle_type");
// The version of the platform under the application.
export const getPlatformVersion = () => invoke("plugin:app|platform_version");
