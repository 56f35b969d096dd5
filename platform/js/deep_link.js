// The deep-link facility's page interface: window.__KORVANE__.deepLink.
function install(korvane) {
  const { invoke } = korvane;
  const deepLink = Object.freeze({
    // The links the application was opened with (a list of addresses), or null.
    getCurrent: () => invoke("plugin:deep-link|get_current"),
    isRegistered: (protocol) => invoke("plugin:deep-link|is_registered", { protocol }),
    register: (protocol) => invoke("plugin:deep-link|register", { protocol }),
    unregister: (protocol) => invoke("plugin:deep-link|unregister", { protocol }),
    // Calls `handler(urls)` for every link opened while the page runs; resolves with a
    // function that stops listening.
    onOpenUrl: (handler) =>
      korvane.event.listen("deep-link://new-url", (event) => handler(event.payload)),
  });
  Object.defineProperty(korvane, "deepLink", { value: deepLink, enumerable: true });
}

const korvane = window.__KORVANE__;
if (korvane && !("deepLink" in korvane)) install(korvane);
