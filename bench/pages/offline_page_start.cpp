// Started by bench_pages: the application with window "main" at the offline page, which
// probes the address given as the only argument; runs until it is ended.
#include <memory>

#include "offline_page_assets.h"
#include "platform/app.h"
#include "platform/gtk/backend.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  auto context = create_application_context();
  context.config.app.windows.at(0).url = platform::AppPage{"bootstrap.html"};
  context.assets = std::make_unique<kv_test::OfflinePageAssets>(std::move(context.assets),
                                                                KORVANE_REMOTE_URL, argv[1]);
  auto app = platform::Builder().build(std::move(context), platform::gtk::make_backend());
  if (!app) return 1;
  return platform::run_event_loop(*app);
}
