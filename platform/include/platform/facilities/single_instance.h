#pragma once
// The single-instance facility: a second launch hands its argument list and working
// directory to the running instance and exits with status 0.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/plugin.h"

namespace platform {

using SecondInstanceCallback =
    std::function<void(const AppHandle& app, std::vector<std::string> args, std::string cwd)>;

namespace single_instance {
class Listener;
}

class SingleInstancePlugin : public Plugin {
 public:
  explicit SingleInstancePlugin(SecondInstanceCallback callback);
  ~SingleInstancePlugin() override;
  std::string_view name() const override { return "single-instance"; }
  // Hands the launch to a running instance and ends the process, or becomes the instance.
  Result<void> initialize(const AppHandle& app, const Json& config) override;
  void on_ready(const AppHandle& app) override;

 private:
  SecondInstanceCallback callback_;
  std::unique_ptr<single_instance::Listener> listener_;
};

}  // namespace platform
