// Page side of the page-call transport, run in the top-level frame before any page script.
// The native side runs this body in a function that receives `metadata`, the labels of the
// window and web view that show the page.

const IPC_ORIGIN = "ipc://localhost/";

function isBytes(value) {
  return value instanceof ArrayBuffer || ArrayBuffer.isView(value);
}

async function answerOf(response) {
  if (!response.ok) throw await response.text();
  const type = response.headers.get("Content-Type") || "";
  return type.startsWith("application/json") ? response.json() : response.arrayBuffer();
}

// Calls `cmd` with a plain-object payload (sent as JSON) or bytes (Uint8Array, ArrayBuffer).
// Resolves with the parsed JSON answer or an ArrayBuffer; rejects with the error text.
// A third argument (call options) is accepted and has no effect here.
function invoke(cmd, payload = {}) {
  const bytes = isBytes(payload);
  return fetch(IPC_ORIGIN + encodeURIComponent(cmd), {
    method: "POST",
    headers: { "Content-Type": bytes ? "application/octet-stream" : "application/json" },
    body: bytes ? payload : JSON.stringify(payload),
  }).then(answerOf, (error) => {
    throw String(error && error.message ? error.message : error);
  });
}

function randomToken() {
  const words = crypto.getRandomValues(new Uint32Array(4));
  return Array.from(words, (w) => w.toString(16).padStart(8, "0")).join("");
}

Object.defineProperty(window, "__KORVANE_INTERNALS__", {
  value: Object.freeze({
    invoke,
    pageToken: randomToken(),
    metadata: Object.freeze({
      currentWindow: Object.freeze({ label: metadata.window }),
      currentWebview: Object.freeze({ label: metadata.webview }),
    }),
  }),
  writable: false,
  configurable: false,
  enumerable: false,
});
