/*
 * Runs the deep-link plugin. initialize reads the configured desktop schemes, then treats matching
 * URLs on the process command line as opened links: it stores them as current and emits them as a
 * JSON list event. on_open_url decodes that event back into URLs for a handler. register_all and
 * is_registered describe this program to the platform registrar for each scheme. The mutex guards
 * current_ between the thread that stores links and the threads that read them.
 */
#include "platform/facilities/deep_link.h"

#include <algorithm>

#include "deep_link_config.h"
#include "deep_link_registrar.h"
#include "platform/process.h"

namespace platform {
namespace {

// The application that owns the plugin: alive whenever one of its facilities is used.
AppHandle owner(const std::weak_ptr<AppCore>& core) { return AppHandle(core.lock()); }

deep_link::SchemeHandler this_program(const std::weak_ptr<AppCore>& core) {
  // The name shown falls back to the identifier when no product name is set. The executable is the
  // path recorded at start-up, which is empty if /proc could not be read.
  const Context& context = owner(core).context();
  const AppConfig& config = context.config;
  return {config.identifier, config.product_name.value_or(config.identifier),
          current_exe().string(), context.default_window_icon};
}

// A JSON list of URL texts, or nothing when the payload is anything else.
std::optional<std::vector<Url>> parse_url_list(const std::string& payload) {
  // With exceptions off, bad text parses to a discarded value, which is not an array, so a
  // malformed payload is ignored.
  Json list = Json::parse(payload, nullptr, false);
  if (!list.is_array()) return std::nullopt;
  std::vector<Url> urls;
  for (const auto& entry : list) {
    // One bad entry discards the whole list, not just that entry.
    if (!entry.is_string()) return std::nullopt;
    auto url = Url::parse(entry.get_ref<const std::string&>());
    if (!url) return std::nullopt;
    urls.push_back(std::move(*url));
  }
  return urls;
}

}  // namespace

Result<void> DeepLinkPlugin::initialize(const AppHandle& app, const Json& config) {
  auto schemes = deep_link::desktop_schemes(config);
  if (!schemes) return std::unexpected(schemes.error());
  app_ = app.core();
  schemes_ = std::move(*schemes);
  // Runs after app_ and schemes_ are set, because it needs both to match and emit links.
  handle_cli_arguments(command_line());
  return {};
}

Result<void> DeepLinkPlugin::register_all() const {
  auto handler = this_program(app_);
  for (const auto& scheme : schemes_) {
    // Stops at the first scheme that fails; schemes registered before it stay registered.
    auto registered = deep_link::register_scheme(scheme, handler);
    if (!registered) {
      return fail("failed to register the URL scheme \"" + scheme +
                  "\": " + registered.error().message);
    }
  }
  return {};
}

Result<bool> DeepLinkPlugin::is_registered(std::string_view scheme) const {
  return deep_link::is_registered(scheme, this_program(app_));
}

EventId DeepLinkPlugin::on_open_url(std::function<void(const OpenUrlEvent&)> handler) const {
  return owner(app_).listen(std::string(kDeepLinkOpenEvent),
                            [handler = std::move(handler)](const Event& event) {
                              auto urls = parse_url_list(event.payload);
                              // Events whose payload is not a list of valid URLs never reach the
                              // handler.
                              if (urls) handler(OpenUrlEvent{event.id, std::move(*urls)});
                            });
}

void DeepLinkPlugin::handle_cli_arguments(const std::vector<std::string>& args) const {
  std::vector<Url> links;
  // Starts at 1 to skip the program path in argv[0].
  for (size_t i = 1; i < args.size(); ++i) {
    auto url = Url::parse(args[i]);
    if (url && std::ranges::find(schemes_, url->scheme()) != schemes_.end()) {
      links.push_back(std::move(*url));
    }
  }
  // With no matching link, current_ keeps its previous value and no event is sent.
  if (links.empty()) return;
  Json payload = Json::array();
  for (const auto& link : links) payload.push_back(link.href());
  {
    std::lock_guard lock(mutex_);
    // Replaces rather than appends, so current_ holds only the latest batch.
    current_ = std::move(links);
  }
  (void)owner(app_).emit(kDeepLinkOpenEvent, payload);
}

// nullopt until some command line has carried a matching link.
std::optional<std::vector<Url>> DeepLinkPlugin::current() const {
  std::lock_guard lock(mutex_);
  return current_;
}

}  // namespace platform
