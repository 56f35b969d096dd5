/*
 * Wires the running app together at start. It installs the menu and its click handler, listens for
 * logout events and registers deep links when that plugin is present. It then makes sure the main
 * window exists and spawns the task that opens the remote page. Any failing step returns its error
 * and skips all later ones.
 */
#include "lib.h"

namespace kv_desktop_lib {
namespace {

using platform::AppHandle;

// Window "main" as the context declares it, or else a new one on the offline page.
platform::Result<platform::Window> main_window(const AppHandle& app) {
  if (auto main = app.get_window("main")) return *main;
  return platform::WindowBuilder(app, "main", platform::AppPage{"bootstrap.html"})
      .title("Korvane")
      .inner_size(1024, 768)
      .build();
}

}  // namespace

platform::Result<void> setup_app(AppHandle& app) {
  auto menu = build_menu();
  if (!menu) return std::unexpected(menu.error());
  if (auto installed = app.set_menu(std::move(*menu)); !installed) return installed;

  app.on_menu_event(handle_menu_event);

  // The handlers hold their own copy of the app handle, not a reference to the caller's.
  app.listen("logout-happened", [logout_app = app](const platform::Event& event) {
    handle_logout(logout_app, event);
  });

  if (auto* deep_link = app.plugin<platform::DeepLinkPlugin>()) {
    if (auto registered = deep_link->register_all(); !registered) return registered;
    deep_link->on_open_url([open_app = app](const platform::OpenUrlEvent& event) {
      handle_open_url(open_app, event);
    });
  }

  auto main = main_window(app);
  if (!main) return std::unexpected(main.error());

  app.spawn(open_remote_when_online(std::move(*main), app));
  return {};
}

}  // namespace kv_desktop_lib
