/*
 * Makes the headless backend the default, returned as a unique pointer.
 */
#include "platform/app.h"
#include "platform/headless/backend.h"

namespace platform {

Result<std::unique_ptr<Backend>> make_default_backend() {
  return std::make_unique<headless::HeadlessBackend>();
}

}  // namespace platform
