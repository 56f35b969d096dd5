// The deep-link facility's page commands.
#include "platform/facilities/deep_link.h"

namespace platform {
namespace {

Json current_links(const DeepLinkPlugin& plugin) {
  auto links = plugin.current();
  // Gives JSON null while no link has arrived. A stored batch is never empty, so an empty list
  // does not occur.
  if (!links) return nullptr;
  Json list = Json::array();
  for (const auto& link : *links) list.push_back(link.href());
  return list;
}

void answer_is_registered(const DeepLinkPlugin& plugin, PageCall& call) {
  // Only a JSON object whose "protocol" is a string is accepted; any other payload is rejected
  // with this message.
  const Json* args = std::get_if<Json>(&call.payload());
  if (!args || !args->is_object() || !args->contains("protocol") ||
      !(*args)["protocol"].is_string()) {
    call.reject("invalid args `protocol` for command `is_registered`: expected a string");
    return;
  }
  // The scheme is passed on as given, without lower-casing.
  auto registered = plugin.is_registered((*args)["protocol"].get<std::string>());
  if (registered) {
    // Resolves with a JSON boolean; a registrar error becomes the rejection message.
    call.resolve(Json(*registered));
  } else {
    call.reject(registered.error().message);
  }
}

}  // namespace

void DeepLinkPlugin::register_commands(CommandTable& commands) {
  // The handlers capture this, so the plugin must outlive these table entries.
  commands["plugin:deep-link|get_current"] = [this](const AppHandle&, PageCall& call) {
    call.resolve(current_links(*this));
  };
  commands["plugin:deep-link|is_registered"] = [this](const AppHandle&, PageCall& call) {
    answer_is_registered(*this, call);
  };
}

}  // namespace platform
