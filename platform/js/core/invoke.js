// The page-call transport of the platform, taken once when the page starts (the page
// interface is set up only when it exists).
const internals = window.__KORVANE_INTERNALS__;

// Calls a command with a JSON object, or bytes (Uint8Array, ArrayBuffer), as its
// arguments. Resolves with the answer (parsed JSON or an ArrayBuffer); rejects with the
// error text.
export function invoke(command, args = {}, options) {
  return internals.invoke(command, args, options);
}

export const pageToken = internals?.pageToken;
export const currentWindowLabel = internals?.metadata.currentWindow.label;
export const currentWebviewLabel = internals?.metadata.currentWebview.label;

// "isAlwaysOnTop" -> "is_always_on_top"
export function snakeCase(name) {
  return name.replace(/[A-Z]/g, (c) => "_" + c.toLowerCase());
}

// Adds to `prototype` one method per name that invokes "plugin:<facility>|<snake name>"
// with the arguments that `args(this, ...callArgs)` gives.
export function addMethods(prototype, facility, names, args) {
  for (const name of names) {
    const command = `plugin:${facility}|${snakeCase(name)}`;
    Object.defineProperty(prototype, name, {
      value(...callArgs) {
        return invoke(command, args(this, ...callArgs));
      },
    });
  }
}
