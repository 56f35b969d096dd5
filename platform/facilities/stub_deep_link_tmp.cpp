// Placeholder until the deep-link facility lands.
#include "platform/facilities/deep_link.h"

namespace platform {

// Stores the app handle and ignores the configuration, so initialization always succeeds and
// registers nothing.
Result<void> DeepLinkPlugin::initialize(const AppHandle& app, const Json&) {
  app_ = app;
  return {};
}
void DeepLinkPlugin::register_commands(CommandTable&) {}
Result<void> DeepLinkPlugin::register_all() const { return {}; }
// The callback is dropped without being called, and the returned id is always 0; current()
// likewise reports no URLs.
EventId DeepLinkPlugin::on_open_url(std::function<void(const OpenUrlEvent&)>) const { return 0; }
void DeepLinkPlugin::handle_cli_arguments(const std::vector<std::string>&) const {}
std::optional<std::vector<Url>> DeepLinkPlugin::current() const { return std::nullopt; }

}  // namespace platform
