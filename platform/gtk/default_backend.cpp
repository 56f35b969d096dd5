#include "platform/app.h"
#include "platform/gtk/backend.h"

namespace platform {

std::unique_ptr<Backend> make_default_backend() { return gtk::make_backend(); }

}  // namespace platform
