// Placeholders until the setup hook, the menu and the window handlers land.
#include "lib.h"

namespace kv_desktop_lib {

platform::Result<void> setup_app(platform::AppHandle&) { return {}; }
platform::Result<platform::Menu> build_menu() { return platform::Menu::with_items({}); }
void handle_menu_event(const platform::AppHandle&, const platform::MenuEvent&) {}
void handle_second_instance(const platform::AppHandle&, std::vector<std::string>, std::string) {}
void handle_open_url(const platform::AppHandle&, const platform::OpenUrlEvent&) {}
void handle_logout(const platform::AppHandle&, const platform::Event&) {}

}  // namespace kv_desktop_lib
