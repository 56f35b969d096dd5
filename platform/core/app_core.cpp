/*
 * Carries out AppCore's work: running code on the main thread, keeping the label-to-window table,
 * dispatching events and menu activations, and judging then routing page calls. Window and
 * listener tables are read under their mutexes, but handlers run after the lock is released, so a
 * handler may itself listen, emit or open windows.
 */
#include "app_core.h"

#include "platform/app_url.h"
#include "platform/json_bounds.h"

namespace platform {

void AppCore::run_on_main(std::function<void()> fn) {
  if (on_main()) {
    fn();
  } else {
    backend->post(std::move(fn));
  }
}

std::shared_ptr<WindowSlot> AppCore::find_slot(std::string_view label) const {
  std::lock_guard lock(windows_mutex);
  auto it = windows.find(std::string(label));
  return it == windows.end() ? nullptr : it->second;
}

Result<Window> AppCore::create_window(const WindowConfig& config) {
  // Labels must be unique among open windows.
  if (find_slot(config.label)) {
    return fail("a window with the label \"" + config.label + "\" already exists");
  }
  auto native = backend->create_window(config);
  if (!native) return std::unexpected(native.error());
  return adopt_window(std::move(*native));
}

Window AppCore::adopt_window(std::shared_ptr<NativeWindow> native) {
  auto slot = std::make_shared<WindowSlot>();
  slot->app = weak_from_this();
  slot->label = native->label();
  slot->native = std::move(native);
  {
    std::lock_guard lock(windows_mutex);
    // Keyed by the label the native window reports.
    windows.emplace(slot->label, slot);
  }
  if (menu) slot->native->set_menu(&*menu);
  return Window(slot);
}

void AppCore::window_destroyed(const std::string& label) {
  std::shared_ptr<WindowSlot> slot;
  bool last = false;
  {
    std::lock_guard lock(windows_mutex);
    auto it = windows.find(label);
    if (it == windows.end()) return;
    slot = it->second;
    windows.erase(it);
    // An empty table means the last window closed, which ends the event loop with code 0.
    last = windows.empty();
  }
  // closed lets Window handles still held elsewhere see the window is gone. on_page_loaded then
  // lets the page listeners under that label be forgotten.
  slot->closed = true;
  slot->native.reset();
  if (on_page_loaded) on_page_loaded(label);
  if (last) backend->quit(0);
}

std::string event_payload_text(const Json& payload) {
  // Invalid UTF-8 (an odd launch argument, say) is replaced rather than thrown over.
  return payload.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void AppCore::emit_event(std::string_view event, const Json& payload) {
  Event e{0, event_payload_text(payload)};
  std::vector<std::pair<EventId, EventHandler>> targets;
  {
    std::lock_guard lock(events_mutex);
    auto [first, last] = listeners.equal_range(event);
    // Handlers are copied out so they run without events_mutex held, and each one sees its own
    // listener id in e.id.
    for (auto it = first; it != last; ++it) targets.push_back(it->second);
  }
  for (auto& [id, handler] : targets) {
    e.id = id;
    handler(e);
  }
  if (deliver_to_pages) deliver_to_pages(std::string(event), e.payload);
}

void AppCore::menu_activated(const std::string& id) {
  MenuEvent event{id};
  auto app = handle();
  for (auto& handler : menu_handlers) handler(app, event);
}

void AppCore::page_loaded(const std::string& webview_label) {
  if (on_page_loaded) on_page_loaded(webview_label);
}

acl::Access AppCore::judge_call(std::string_view command, std::string_view window,
                                std::string_view webview, const acl::CallOrigin& origin) const {
  return context_.authority->resolve_access(command, window, webview, origin);
}

void AppCore::page_call(PageCall call) {
  const auto& name = call.command();
  auto access = judge_call(name, call.window_label(), call.webview_label(), call.origin());
  // A refused call never reaches a command, and the granted entries are attached to the call
  // before it runs.
  if (!access) return call.reject(access.error());
  call.set_entries(std::move(*access));
  if (const auto* json = std::get_if<Json>(&call.payload()); json && json_too_deep(*json)) {
    return call.reject(std::string(kJsonTooDeep));
  }
  auto app = handle();
  // plugin: names are served only from the command table. Other names go to the invoke handler,
  // and a false answer from it counts as not found.
  if (name.starts_with("plugin:")) {
    if (auto it = commands.find(name); it != commands.end()) {
      it->second(app, call);
      return;
    }
  } else if (invoke && invoke(app, call)) {
    return;
  }
  call.reject("Command " + name + " not found");
}

}  // namespace platform
