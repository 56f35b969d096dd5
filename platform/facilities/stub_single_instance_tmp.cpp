// Placeholder until the single-instance facility lands.
#include "platform/facilities/single_instance.h"

namespace platform {

// An empty listener: no socket is opened, so no second launch is ever reported.
struct SingleInstancePlugin::Listener {};
// The callback is only stored; nothing in these definitions ever calls it.
SingleInstancePlugin::SingleInstancePlugin(SecondInstanceCallback callback)
    : callback_(std::move(callback)) {}
SingleInstancePlugin::~SingleInstancePlugin() = default;
Result<void> SingleInstancePlugin::initialize(const AppHandle&, const Json&) { return {}; }
void SingleInstancePlugin::on_ready(const AppHandle&) {}

}  // namespace platform
