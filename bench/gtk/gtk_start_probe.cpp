// Starts the GTK backend with one window on an app page and exits once the page has loaded.
#include <iostream>
#include <memory>

#include "page_driver.h"
#include "platform/app.h"
#include "platform/gtk/backend.h"

int main() {
  platform::Context context;
  context.authority = std::make_unique<platform::acl::RuntimeAuthority>(
      platform::acl::ManifestMap{}, platform::acl::Resolution{});
  // The page's load listener invokes "loaded". Timing therefore ends only once the page's scripts
  // have run and the call has crossed into the program.
  context.assets = std::make_unique<kvtest::MapAssets>(std::map<std::string, std::string>{
      {"/index.html",
       "<!doctype html><title>start</title><script>addEventListener('load', () => "
       "__KORVANE_INTERNALS__.invoke('loaded'));</script>"}});
  platform::WindowConfig window;
  window.url = platform::AppPage{"index.html"};
  context.config.app.windows.push_back(window);
  platform::Builder builder;
  // Only "loaded" is claimed. Resolving it before exit(0) answers the page, and exit ends the
  // event loop so the probe's process stops.
  builder.invoke_handler([](const platform::AppHandle& app, platform::PageCall& call) {
    if (call.command() != "loaded") return false;
    call.resolve(platform::Json());
    app.exit(0);
    return true;
  });
  auto failed =
      platform::run(std::move(builder), std::move(context), platform::gtk::make_backend());
  return failed ? 0 : 1;
}
