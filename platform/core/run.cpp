/*
 * Builds the application, runs its event loop on the calling thread, then ends the process with
 * the loop's code.
 */
#include "platform/app.h"
#include "platform/process.h"

namespace platform {

Result<void> run(Builder builder, Context context, std::unique_ptr<Backend> backend) {
  return run(std::move(builder), std::move(context),
             [&backend]() -> Result<std::unique_ptr<Backend>> { return std::move(backend); });
}

Result<void> run(Builder builder, Context context, BackendFactory make_backend) {
  auto app = std::move(builder).build(std::move(context), std::move(make_backend));
  // Only a build failure returns from run; otherwise exit_now ends the process.
  if (!app) return std::unexpected(app.error());
  int code = run_event_loop(*app);
  // Background tasks are not awaited.
  exit_now(code);
}

}  // namespace platform
