#include <unistd.h>

#include <cstdio>

#include "platform/app.h"

namespace platform {

Result<void> run(Builder builder, Context context) {
  auto app = std::move(builder).build(std::move(context), make_default_backend());
  if (!app) return std::unexpected(app.error());
  int code = run_event_loop(*app);
  // Background tasks are not awaited.
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(code);
}

}  // namespace platform
