// Application events: listening in this page, emitting to the program and other pages.
import { invoke, pageToken } from "./invoke.js";

const handlers = new Map(); // handler id -> { event, handler }
let nextHandler = 1;

function unlisten(event, id) {
  if (!handlers.delete(id)) return Promise.resolve();
  return invoke("plugin:event|unlisten", { event, eventId: id, token: pageToken });
}

// Calls `handler({ event, id, payload })` for each delivery of `event`. `options.target`
// (a label) narrows emitTo() deliveries to those addressed to that label. Resolves with a
// function that stops listening.
export async function listen(event, handler, options = {}) {
  const id = nextHandler++;
  handlers.set(id, { event, handler });
  try {
    await invoke("plugin:event|listen", {
      event,
      target: options.target ?? null,
      handler: id,
      token: pageToken,
    });
  } catch (error) {
    handlers.delete(id);
    throw error;
  }
  return () => unlisten(event, id);
}

// Like listen(), for the first delivery only.
export function once(event, handler, options) {
  let fired = false;
  const stopping = listen(
    event,
    (e) => {
      if (fired) return;
      fired = true;
      stopping.then((stop) => stop());
      handler(e);
    },
    options,
  );
  return stopping;
}

// Reaches the program's listeners and every page's.
export function emit(event, payload) {
  return invoke("plugin:event|emit", { event, payload });
}

// Reaches the page listeners of the web view `target` (a label) and those listening to
// every target.
export function emitTo(target, event, payload) {
  return invoke("plugin:event|emit_to", { target, event, payload });
}

// Called by the program with a delivery for the listeners `ids` of the page `token`;
// a delivery meant for an earlier page in this web view is dropped.
export function __deliver(token, event, payload, ids) {
  if (token !== pageToken) return;
  for (const id of ids) {
    const entry = handlers.get(id);
    if (!entry || entry.event !== event) continue;
    try {
      entry.handler({ event, id, payload });
    } catch (error) {
      setTimeout(() => {
        throw error;
      });
    }
  }
}
