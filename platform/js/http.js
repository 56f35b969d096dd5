// The HTTP facility's page interface: window.__KORVANE__.http.fetch, a fetch() carried
// out by the program instead of the page's engine.
function install(korvane) {
  const { invoke } = korvane;

  const abortError = () => new DOMException("The request was aborted.", "AbortError");
  const withoutBody = new Set([101, 103, 204, 205, 304]);

  // `init` takes fetch()'s options, plus maxRedirections and connectTimeout (ms).
  async function fetch(input, init = {}) {
    const { maxRedirections, connectTimeout, ...requestInit } = init;
    const signal = requestInit.signal;
    if (signal?.aborted) throw abortError();
    const request = new Request(input, requestInit);
    const body = ["GET", "HEAD"].includes(request.method)
      ? null
      : Array.from(new Uint8Array(await request.arrayBuffer()));
    const rid = await invoke("plugin:http|fetch", {
      clientConfig: {
        method: request.method,
        url: request.url,
        headers: Array.from(request.headers.entries()),
        data: body,
        maxRedirections,
        connectTimeout,
      },
    });
    const cancel = () => invoke("plugin:http|fetch_cancel", { rid });
    signal?.addEventListener("abort", cancel, { once: true });
    try {
      const head = await invoke("plugin:http|fetch_send", { rid });
      if (signal?.aborted) throw abortError();
      const data = withoutBody.has(head.status)
        ? null
        : await invoke("plugin:http|fetch_read_body", { rid: head.rid });
      const response = new Response(data, {
        status: head.status,
        statusText: head.statusText,
        headers: head.headers,
      });
      Object.defineProperty(response, "url", { value: head.url });
      return response;
    } finally {
      signal?.removeEventListener("abort", cancel);
    }
  }

  Object.defineProperty(korvane, "http", { value: Object.freeze({ fetch }), enumerable: true });
}

const korvane = window.__KORVANE__;
if (korvane && !("http" in korvane)) install(korvane);
