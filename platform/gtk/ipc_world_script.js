// The program's own script world in the top-level frame: makes the page calls that the
// platform script (platform_script.js) hands over on their shared port. The page's
// Content-Security-Policy does not govern this world and the page's scripts cannot reach
// it; the engine still sets the frame's Origin on every request, which judges the call.

const IPC_ORIGIN = "ipc://localhost/";
const OFFER = "korvane:ipc-offer";
const READY = "korvane:ipc-ready";
const CALL = "korvane:ipc-call";
const ANSWER = "korvane:ipc-answer";

function isBytes(value) {
  return value instanceof ArrayBuffer || ArrayBuffer.isView(value);
}

function errorText(error) {
  return String(error && error.message ? error.message : error);
}

// [kind, value] as the platform script reads it: "json" with the JSON text, "bytes" with an
// ArrayBuffer, "error" with the rejection's text.
async function perform(command, body) {
  try {
    const bytes = isBytes(body);
    const response = await fetch(IPC_ORIGIN + encodeURIComponent(command), {
      method: "POST",
      headers: { "Content-Type": bytes ? "application/octet-stream" : "application/json" },
      body,
    });
    if (!response.ok) return ["error", await response.text()];
    const type = response.headers.get("Content-Type") || "";
    if (type.startsWith("application/json")) return ["json", await response.text()];
    return ["bytes", await response.arrayBuffer()];
  } catch (error) {
    return ["error", errorText(error)];
  }
}

// A call is [call id, command, JSON text or bytes]; taking it cancels its event, which tells
// the caller that an answer will follow.
function serve(port) {
  port.addEventListener(CALL, (event) => {
    const call = event.detail;
    if (!Array.isArray(call) || typeof call[1] !== "string") return;
    const [id, command, body] = call;
    if (typeof body !== "string" && !isBytes(body)) return;
    event.preventDefault();
    perform(command, body).then(([kind, value]) => {
      port.dispatchEvent(new CustomEvent(ANSWER, { detail: [id, kind, value] }));
    });
  });
}

// The first offer is the platform script's: both run at document start, before the page.
function take(event) {
  const port = event.ports[0];
  if (!port) return;
  document.removeEventListener(OFFER, take);
  event.preventDefault();
  serve(port);
}

document.addEventListener(OFFER, take);
document.dispatchEvent(new Event(READY));
