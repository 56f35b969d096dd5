// Page side of the page-call transport, run in the top-level frame before any page script.
// The native side runs this body in a function that receives `metadata`, the labels of the
// window and web view that show the page.
//
// Calls leave the page through the program's own script world (ipc_world_script.js), which
// the page's Content-Security-Policy does not govern and the page's scripts cannot reach.
// The two worlds share one private event target, a MessagePort that is handed over once,
// in synchronous events at document start, before any page script runs. A call and its
// answer are events on that port; their details cross the worlds as structured clones.

const OFFER = "korvane:ipc-offer";
const READY = "korvane:ipc-ready";
const CALL = "korvane:ipc-call";
const ANSWER = "korvane:ipc-answer";

// Taken now, so that page scripts that replace them later never see the port.
const { apply } = Reflect;
const dispatch = EventTarget.prototype.dispatchEvent;
const detailOf = Object.getOwnPropertyDescriptor(CustomEvent.prototype, "detail").get;
const NativeCustomEvent = CustomEvent;
const NativePromise = Promise;
const parse = JSON.parse;
const stringify = JSON.stringify;
const isView = ArrayBuffer.isView;
const NativeArrayBuffer = ArrayBuffer;

const port = new MessageChannel().port1;
const pending = Object.create(null); // call id -> [resolve, reject]
let nextCall = 1;

// Answers arrive as [call id, "json" | "bytes" | "error", JSON text | ArrayBuffer | text].
// Read by index: no page-replaceable iterator or getter is involved.
port.addEventListener(ANSWER, (event) => {
  const answer = apply(detailOf, event, []);
  const settle = pending[answer[0]];
  if (!settle) return;
  delete pending[answer[0]];
  const kind = answer[1];
  if (kind === "error") return settle[1](answer[2]);
  if (kind === "bytes") return settle[0](answer[2]);
  try {
    settle[0](parse(answer[2]));
  } catch (error) {
    settle[1](String(error.message));
  }
});

// True once the program's world has taken the port.
function offer() {
  return !apply(dispatch, document, [new MessageEvent(OFFER, { ports: [port], cancelable: true })]);
}

// The program's world may start before or after this script; the later of the two connects.
if (!offer()) {
  const again = () => {
    if (offer()) document.removeEventListener(READY, again);
  };
  document.addEventListener(READY, again);
}

function isBytes(value) {
  return value instanceof NativeArrayBuffer || isView(value);
}

// Calls `cmd` with a plain-object payload (sent as JSON) or bytes (Uint8Array, ArrayBuffer).
// Resolves with the parsed JSON answer or an ArrayBuffer; rejects with the error text.
// A third argument (call options) is accepted and has no effect here.
function invoke(cmd, payload = {}) {
  return new NativePromise((resolve, reject) => {
    let body;
    try {
      body = isBytes(payload) ? payload : stringify(payload);
    } catch (error) {
      return reject(String(error.message));
    }
    const id = nextCall++;
    const call = new NativeCustomEvent(CALL, { detail: [id, String(cmd), body], cancelable: true });
    pending[id] = [resolve, reject];
    if (apply(dispatch, port, [call])) {
      delete pending[id];
      reject("the call did not reach the program");
    }
  });
}

function deepFreeze(value) {
  if (value && typeof value === "object") Object.values(value).forEach(deepFreeze);
  return Object.freeze(value);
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
      plugins: deepFreeze(metadata.plugins),
    }),
  }),
  writable: false,
  configurable: false,
  enumerable: false,
});
