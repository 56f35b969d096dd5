#include "platform/headless/backend.h"
#include "platform/app.h"

namespace platform {

std::unique_ptr<Backend> make_default_backend() { return std::make_unique<headless::HeadlessBackend>(); }

}  // namespace platform
