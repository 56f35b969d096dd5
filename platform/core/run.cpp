#include <unistd.h>

#include <cstdio>

#include "platform/app.h"

namespace platform {

Result<void> run(Builder builder, Context context, std::unique_ptr<Backend> backend) {
  auto app = std::move(builder).build(std::move(context), std::move(backend));
  if (!app) return std::unexpected(app.error());
  int code = run_event_loop(*app);
  // Background tasks are not awaited.
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(code);
}

}  // namespace platform
