/*
 * Implements AppHandle as a shared pointer to AppCore. Window lookups take windows_mutex and wrap
 * slots in Window, listeners are added and removed under events_mutex with ids from a counter, and
 * main-thread work goes through the core.
 */
#include "app_core.h"

namespace platform {

AppHandle::AppHandle(std::shared_ptr<AppCore> core) : core_(std::move(core)) {}

std::optional<Window> AppHandle::get_window(std::string_view label) const {
  auto slot = core_->find_slot(label);
  if (!slot) return std::nullopt;
  return Window(slot);
}

std::unordered_map<std::string, Window> AppHandle::windows() const {
  std::unordered_map<std::string, Window> snapshot;
  std::lock_guard lock(core_->windows_mutex);
  // Returns a snapshot, so windows opened or closed later do not change it.
  for (const auto& [label, slot] : core_->windows) snapshot.emplace(label, Window(slot));
  return snapshot;
}

EventId AppHandle::listen(std::string event, EventHandler handler) const {
  std::lock_guard lock(core_->events_mutex);
  EventId id = core_->next_event_id++;
  core_->listeners.emplace(std::move(event), std::pair{id, std::move(handler)});
  return id;
}

void AppHandle::unlisten(EventId id) const {
  std::lock_guard lock(core_->events_mutex);
  // Ids come from a counter under the same mutex, so this removes at most one listener.
  std::erase_if(core_->listeners, [id](const auto& entry) { return entry.second.first == id; });
}

Result<void> AppHandle::emit(std::string_view event, const Json& payload) const {
  core_->emit_event(event, payload);
  return {};
}

const StateStore& AppHandle::state_store() const { return *core_->state; }

void* AppHandle::plugin_by_type(std::type_index type) const {
  for (const auto& plugin : core_->plugins) {
    const auto& current = *plugin;
    // Compares the dynamic type, so only a plugin of exactly that type matches, not a subclass of
    // it.
    if (std::type_index(typeid(current)) == type) return plugin.get();
  }
  return nullptr;
}

Result<void> AppHandle::set_menu(Menu menu) const {
  auto core = core_;
  if (!core->on_main()) return fail("the application menu can only be set on the main thread");
  core->menu = std::move(menu);
  std::lock_guard lock(core->windows_mutex);
  for (const auto& [label, slot] : core->windows) {
    // Destroyed windows have a null native and are skipped.
    if (slot->native) slot->native->set_menu(&*core->menu);
  }
  return {};
}

void AppHandle::on_menu_event(
    std::function<void(const AppHandle&, const MenuEvent&)> handler) const {
  core_->menu_handlers.push_back(std::move(handler));
}

Runtime& AppHandle::runtime() const { return *core_->runtime; }
const Context& AppHandle::context() const { return core_->context_; }
void AppHandle::run_on_main_thread(std::function<void()> fn) const {
  core_->run_on_main(std::move(fn));
}
bool AppHandle::on_main_thread() const { return core_->on_main(); }
void AppHandle::exit(int code) const {
  auto core = core_;
  // The quit always runs on the main thread, and capturing core keeps the AppCore alive until the
  // posted task runs.
  core->run_on_main([core, code] { core->backend->quit(code); });
}

}  // namespace platform
