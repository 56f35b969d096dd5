// Placeholder until the opener facility lands.
#include "platform/facilities/opener.h"

namespace platform {

Result<void> OpenerPlugin::initialize(const AppHandle&, const Json&) { return {}; }
void OpenerPlugin::register_commands(CommandTable&) {}

}  // namespace platform
