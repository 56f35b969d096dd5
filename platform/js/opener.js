// The opener facility's page interface: window.__KORVANE__.opener, and the hand-over of
// clicks on external links to the system's default handler.
function install(korvane) {
  const { invoke } = korvane;
  const openUrl = (url, openWith) => invoke("plugin:opener|open_url", { url, with: openWith });
  const opener = Object.freeze({
    openUrl,
    openPath: (path, openWith) => invoke("plugin:opener|open_path", { path, with: openWith }),
    revealItemInDir: (path) => invoke("plugin:opener|reveal_item_in_dir", { path }),
  });
  Object.defineProperty(korvane, "opener", { value: opener, enumerable: true });
  if (!window.__KORVANE_INTERNALS__.metadata.plugins.opener?.interceptLinkClicks) return;

  const external = new Set(["http:", "https:", "mailto:", "tel:"]);
  document.addEventListener("click", (event) => {
    if (event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.composedPath().find((node) => node instanceof HTMLAnchorElement);
    if (!link || !link.href) return;
    if (link.target !== "_blank" && !event.ctrlKey && !event.shiftKey) return;
    const url = new URL(link.href);
    if (url.origin === window.location.origin || !external.has(url.protocol)) return;
    event.preventDefault();
    invoke("plugin:opener|open_url", { url: url.href });
  });
}

const korvane = window.__KORVANE__;
if (korvane && !("opener" in korvane)) install(korvane);
