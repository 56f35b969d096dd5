#pragma once
// The deep-link facility: registers the configured URL schemes for the current user and
// turns links of those schemes found in launch arguments into open events.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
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

class DeepLinkPlugin : public Plugin {
 public:
  std::string_view name() const override { return "deep-link"; }
  Result<void> initialize(const AppHandle& app, const Json& config) override;
  void register_commands(CommandTable& commands) override;

  // Registers every configured desktop scheme, in order; stops at the first failure.
  Result<void> register_all() const;
  // Subscribes to open events; the handler gets the parsed URL list (an event whose
  // payload is not a JSON list of URLs does not reach it).
  EventId on_open_url(std::function<void(const OpenUrlEvent&)> handler) const;
  // Emits an open event for the links of a configured scheme among `args`.
  void handle_cli_arguments(const std::vector<std::string>& args) const;
  // The link the program was started with, or the last one handled.
  std::optional<std::vector<Url>> current() const;
  const std::vector<std::string>& schemes() const { return schemes_; }

 private:
  std::optional<AppHandle> app_;
  std::vector<std::string> schemes_;
  mutable std::mutex mutex_;
  mutable std::optional<std::vector<Url>> current_;
};

}  // namespace platform
