/*
 * Assembles an AppCore from a Builder and starts it. build moves in the builder's parts and
 * registers the core commands. It then initializes each plugin in order with its config section
 * and gathers its commands and page settings, and only afterwards creates and attaches the
 * backend. run_event_loop hands control to the backend, whose ready callback starts the plugins,
 * creates the configured windows and runs the setup hook.
 */
#include <iostream>
#include <thread>

#include "app_core.h"

namespace platform {

Builder::Builder() : state_(std::make_unique<StateStore>()) {}
Builder::~Builder() = default;
Builder::Builder(Builder&&) noexcept = default;

Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

Builder& Builder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

Builder& Builder::invoke_handler(InvokeHandler handler) {
  invoke_ = std::move(handler);
  return *this;
}

Result<AppHandle> Builder::build(Context context, std::unique_ptr<Backend> backend) && {
  // Wraps a ready backend in a factory. The other build calls the lambda before this returns,
  // while backend still exists.
  return std::move(*this).build(
      std::move(context),
      [&backend]() -> Result<std::unique_ptr<Backend>> { return std::move(backend); });
}

Result<AppHandle> Builder::build(Context context, BackendFactory make_backend) && {
  auto core = std::make_shared<AppCore>();
  core->context_ = std::move(context);
  core->state = std::move(state_);
  core->plugins = std::move(plugins_);
  core->setup = std::move(setup_);
  core->invoke = std::move(invoke_);
  // Uses at least two worker threads, even where hardware_concurrency reports 0 or 1.
  core->runtime = std::make_unique<Runtime>(std::max(2u, std::thread::hardware_concurrency()));
  register_core_commands(*core, core->commands);
  AppHandle app = core->handle();
  for (auto& plugin : core->plugins) {
    auto it = core->context_.config.plugins.find(std::string(plugin->name()));
    // Plugins without a config section get a null JSON value.
    static const Json none;
    auto ok =
        plugin->initialize(app, it == core->context_.config.plugins.end() ? none : it->second);
    if (!ok) {
      // The first plugin that fails to initialize ends the build, and the plugins after it are
      // never initialized.
      return fail("failed to initialize plugin `" + std::string(plugin->name()) +
                  "`: " + ok.error().message);
    }
    plugin->register_commands(core->commands);
    if (Json settings = plugin->page_settings(); !settings.is_null()) {
      core->plugin_page_settings[std::string(plugin->name())] = std::move(settings);
    }
  }
  auto backend = make_backend();
  if (!backend) return std::unexpected(backend.error());
  core->backend = std::move(*backend);
  core->backend->attach(*core);
  return app;
}

int run_event_loop(const AppHandle& app) {
  return app.core()->backend->run([app] { on_loop_ready(app); });
}

void on_loop_ready(const AppHandle& handle) {
  auto core = handle.core();
  for (auto& plugin : core->plugins) plugin->on_ready(handle);
  for (const auto& config : core->context_.config.app.windows) {
    if (!config.create) continue;
    auto window = core->create_window(config);
    if (!window) {
      std::cerr << "Failed to create window \"" << config.label << "\": " << window.error().message
                << std::endl;
      // A window that fails to open ends the process at once with code 101, skipping exit
      // handlers.
      std::_Exit(101);
    }
  }
  if (core->setup) {
    AppHandle app = handle;
    auto result = core->setup(app);
    if (!result) {
      std::cerr << "Failed to setup app: error encountered during setup hook: "
                << result.error().message << std::endl;
      std::_Exit(101);
    }
  }
}

}  // namespace platform
