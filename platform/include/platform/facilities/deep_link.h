#pragma once
// The deep-link facility: registers the configured URL schemes for the current user and
// turns links of those schemes found in launch arguments into open events.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app.h"
#include "platform/plugin.h"
#include "platform/url.h"

namespace platform {

inline constexpr std::string_view kDeepLinkOpenEvent = "deep-link://new-url";

struct OpenUrlEvent {
  EventId id = 0;
  std::vector<Url> urls;
};

// Configured by {"desktop": {"schemes": ["<scheme>", ...]}}; without it, no scheme.
class DeepLinkPlugin : public Plugin {
 public:
  std::string_view name() const override { return "deep-link"; }
  // Reads the schemes and takes the links of this process's own argument list.
  Result<void> initialize(const AppHandle& app, const Json& config) override;
  void register_commands(CommandTable& commands) override;

  // Registers every configured desktop scheme, in order; stops at the first failure.
  Result<void> register_all() const;
  // True when the current user's entries for `scheme` name this program.
  Result<bool> is_registered(std::string_view scheme) const;
  // Subscribes to open events; the handler gets the parsed URL list (an event whose
  // payload is not a JSON list of URLs does not reach it).
  EventId on_open_url(std::function<void(const OpenUrlEvent&)> handler) const;
  // Emits an open event for the links of a configured scheme among `args` (an argument
  // list, program path first: the first entry is never a link).
  void handle_cli_arguments(const std::vector<std::string>& args) const;
  // The links the program was started with, or the last ones handled.
  std::optional<std::vector<Url>> current() const;
  // Lower-case, in configuration order.
  const std::vector<std::string>& schemes() const { return schemes_; }

 private:
  // The plugin belongs to the application: a weak reference, so that it does not keep it.
  std::weak_ptr<AppCore> app_;
  std::vector<std::string> schemes_;
  mutable std::mutex mutex_;
  mutable std::optional<std::vector<Url>> current_;
};

}  // namespace platform
