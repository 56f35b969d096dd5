// Starts the application as run() does, on the headless backend, and exits as soon as
// the event loop runs (the declared windows exist and the setup hook has returned).
#include <unistd.h>

#include "lib.h"
#include "platform/headless/backend.h"

int main() {
  auto backend = std::make_unique<platform::headless::HeadlessBackend>();
  auto* loop = backend.get();
  auto app = kv_desktop_lib::make_builder().build(create_application_context(), std::move(backend));
  if (!app) return 1;
  loop->post([loop] { loop->quit(0); });
  int code = platform::run_event_loop(*app);
  _exit(code);
}
