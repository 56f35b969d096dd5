#include "../app_core.h"

namespace platform {

void register_core_commands(AppCore&, CommandTable&) {}

}  // namespace platform
