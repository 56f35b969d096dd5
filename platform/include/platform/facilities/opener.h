#pragma once
// The opener facility: opens addresses and paths with the system's default handler,
// reveals files, and (in pages) hands clicks on external links to it.

#include <memory>

#include "platform/plugin.h"

namespace platform {

class LaunchQueue;

class OpenerPlugin : public Plugin {
 public:
  explicit OpenerPlugin(bool intercept_link_clicks = true);
  ~OpenerPlugin() override;
  std::string_view name() const override { return "opener"; }
  Result<void> initialize(const AppHandle& app, const Json& config) override;
  void register_commands(CommandTable& commands) override;
  Json page_settings() const override { return {{"interceptLinkClicks", intercept_link_clicks_}}; }
  bool intercepts_link_clicks() const { return intercept_link_clicks_; }

 private:
  bool intercept_link_clicks_;
  std::unique_ptr<LaunchQueue> launches_;  // the programs that its commands start
};

}  // namespace platform
