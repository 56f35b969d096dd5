// Placeholders until each facility lands.
#include "platform/facilities/deep_link.h"
#include "platform/facilities/opener.h"
#include "platform/facilities/single_instance.h"

namespace platform {

// Records the handle and ignores the configuration; every deep-link call below succeeds or answers
// empty without touching the system.
Result<void> DeepLinkPlugin::initialize(const AppHandle& app, const Json&) {
  app_ = app;
  return {};
}
void DeepLinkPlugin::register_commands(CommandTable&) {}
Result<void> DeepLinkPlugin::register_all() const { return {}; }
// The handler is discarded unrun and 0 is returned as its id.
EventId DeepLinkPlugin::on_open_url(std::function<void(const OpenUrlEvent&)>) const { return 0; }
void DeepLinkPlugin::handle_cli_arguments(const std::vector<std::string>&) const {}
std::optional<std::vector<Url>> DeepLinkPlugin::current() const { return std::nullopt; }

// The opener registers no commands, so the table is left as it was.
Result<void> OpenerPlugin::initialize(const AppHandle&, const Json&) { return {}; }
void OpenerPlugin::register_commands(CommandTable&) {}

// Empty listener: nothing listens, so the callback stored by the constructor is never called.
struct SingleInstancePlugin::Listener {};
SingleInstancePlugin::SingleInstancePlugin(SecondInstanceCallback callback)
    : callback_(std::move(callback)) {}
SingleInstancePlugin::~SingleInstancePlugin() = default;
Result<void> SingleInstancePlugin::initialize(const AppHandle&, const Json&) { return {}; }
void SingleInstancePlugin::on_ready(const AppHandle&) {}

}  // namespace platform
