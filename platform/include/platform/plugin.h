#pragma once
// Facilities (plugins): added to the builder in order, initialised in that order.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/json.h"
#include "platform/page_call.h"

namespace platform {

class AppHandle;

// Page commands by command key ("plugin:<facility>|<command>").
using CommandFn = std::function<void(const AppHandle& app, PageCall& call)>;
using CommandTable = std::map<std::string, CommandFn, std::less<>>;

class Plugin {
 public:
  virtual ~Plugin() = default;
  // The facility's name: its key in the plugin configuration and in command keys.
  virtual std::string_view name() const = 0;
  // Runs inside the run operation before any window exists, and before the backend: nothing
  // may be posted to the main thread yet. An error ends the run.
  virtual Result<void> initialize(const AppHandle& app, const Json& config) = 0;
  virtual void register_commands(CommandTable& /*commands*/) {}
  // What the facility's page script needs to know, handed to every page (null: nothing).
  virtual Json page_settings() const { return nullptr; }
  // Runs on the main thread once the event loop is ready, before the context's windows.
  virtual void on_ready(const AppHandle& /*app*/) {}
};

}  // namespace platform
