// Placeholders until each piece lands.
#include "lib.h"

namespace kv_desktop_lib {

// Succeeds at once without installing a menu, a listener or a window.
platform::Result<void> setup_app(platform::AppHandle&) { return {}; }
platform::Result<platform::Menu> build_menu() { return platform::Menu::with_items({}); }
void handle_menu_event(const platform::AppHandle&, const platform::MenuEvent&) {}
// Reports every address as unreachable without touching the network.
platform::Task<bool> check_url(std::string) { co_return false; }
// Ends at once, leaving the window where it is and CurrentUrl unwritten.
platform::Task<void> open_remote_when_online(platform::Window, platform::AppHandle) { co_return; }
platform::Task<void> reload_or_offline(platform::AppHandle, std::string) { co_return; }
void spawn_reload(const platform::AppHandle&, std::string_view) {}
// Moves the stored value from `other` into the new object.
CurrentUrl::CurrentUrl(CurrentUrl&& other) noexcept : value_(std::move(other.value_)) {}
void set_current_url(CurrentUrl&, std::string) {}
// Refuses every page call by returning false.
bool invoke_handler(const platform::AppHandle&, platform::PageCall&) { return false; }
void handle_second_instance(const platform::AppHandle&, std::vector<std::string>, std::string) {}
void handle_open_url(const platform::AppHandle&, const platform::OpenUrlEvent&) {}
void handle_logout(const platform::AppHandle&, const platform::Event&) {}

}  // namespace kv_desktop_lib
