// Runs the single-instance facility; prints every hand-over it receives as a JSON line.
#include <cstdio>
#include <iostream>

#include "platform/app.h"
#include "platform/facilities/single_instance.h"
#include "platform/headless/backend.h"

// Builds the app with only the single-instance plugin on the headless backend, prints "ready" once
// built so a test knows it can connect, and runs the event loop; the "main" field shows whether
// hand-overs arrive on the main thread.
int main() {
  platform::Builder builder;
  builder.plugin(std::make_unique<platform::SingleInstancePlugin>(
      [](const platform::AppHandle& app, std::vector<std::string> args, std::string cwd) {
        std::cout << platform::Json{{"args", args}, {"cwd", cwd}, {"main", app.on_main_thread()}}
                  << std::endl;
      }));
  platform::Context context;
  context.config.identifier = "test.korvane.single";
  context.authority = std::make_unique<platform::acl::RuntimeAuthority>(
      platform::acl::ManifestMap{}, platform::acl::Resolution{});
  auto app = std::move(builder).build(std::move(context),
                                      std::make_unique<platform::headless::HeadlessBackend>());
  if (!app) {
    std::cerr << app.error().message << std::endl;
    // A failed build is reported on standard error with exit status 1.
    return 1;
  }
  std::cout << "ready" << std::endl;
  return platform::run_event_loop(*app);
}
