#pragma once
// The shared state behind every AppHandle.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/app.h"
#include "platform/backend.h"

namespace platform {

struct WindowSlot {
  std::weak_ptr<AppCore> app;
  std::string label;
  std::shared_ptr<NativeWindow> native;  // main thread only; reset when destroyed
  std::atomic<bool> closed{false};
};

struct AppCore : BackendHost, std::enable_shared_from_this<AppCore> {
  Context context_;
  std::unique_ptr<Backend> backend;
  std::unique_ptr<StateStore> state;
  std::vector<std::unique_ptr<Plugin>> plugins;
  SetupHook setup;
  InvokeHandler invoke;
  CommandTable commands;
  Json plugin_page_settings = Json::object();
  std::unique_ptr<Runtime> runtime;

  // Open windows by label; guarded, since handles look them up from any thread.
  mutable std::mutex windows_mutex;
  std::map<std::string, std::shared_ptr<WindowSlot>> windows;

  mutable std::mutex events_mutex;
  EventId next_event_id = 1;
  std::multimap<std::string, std::pair<EventId, EventHandler>, std::less<>> listeners;
  // Delivers an event to the page listeners of every web view (set by the event commands).
  std::function<void(const std::string& event, const std::string& payload)> deliver_to_pages;
  // Called when a web view starts a new document (the event commands forget its listeners).
  std::function<void(const std::string& webview)> on_page_loaded;

  std::optional<Menu> menu;  // main thread only
  std::vector<std::function<void(const AppHandle&, const MenuEvent&)>> menu_handlers;

  AppHandle handle() { return AppHandle(shared_from_this()); }
  void run_on_main(std::function<void()> fn);
  bool on_main() const { return backend->is_main_thread(); }

  Result<Window> create_window(const WindowConfig& config);
  // Keeps a new native window under its label and gives it the application menu.
  Window adopt_window(std::shared_ptr<NativeWindow> native);
  std::shared_ptr<WindowSlot> find_slot(std::string_view label) const;
  void emit_event(std::string_view event, const Json& payload);

  // BackendHost
  const Context& context() const override { return context_; }
  const Json& page_settings() const override { return plugin_page_settings; }
  void window_destroyed(const std::string& label) override;
  void menu_activated(const std::string& id) override;
  acl::Access judge_call(std::string_view command, std::string_view window,
                         std::string_view webview, const acl::CallOrigin& origin) const override;
  // Judges the call, refuses a JSON payload nested past kMaxJsonDepth, then runs it.
  void page_call(PageCall call) override;
  void page_loaded(const std::string& webview_label) override;
  void window_opened(std::shared_ptr<NativeWindow> window) override {
    adopt_window(std::move(window));
  }
};

// The JSON text of an event payload (invalid UTF-8 is replaced rather than thrown over).
std::string event_payload_text(const Json& payload);

// Adds the platform's own page commands (events, app, path, window, web view, ...).
void register_core_commands(AppCore& app, CommandTable& commands);

}  // namespace platform
