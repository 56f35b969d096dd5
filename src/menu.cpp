/*
 * Builds the application menu bar and answers clicks on its three custom items. build_menu nests
 * platform-predefined entries and command items, made by command_item and submenu, into four
 * top-level submenus. It stops at the first construction error and returns that error.
 * handle_menu_event dispatches on the same ids that build_menu gives its command items, so an id
 * changed in one place must change in the other. Both custom window actions work on the window
 * labelled "main" or on the CurrentUrl state that pages report.
 */
#include <utility>

#include "lib.h"
#include "platform/uuid.h"

namespace kv_desktop_lib {
namespace {

using platform::AppHandle;
using platform::MenuEntry;
using platform::PredefinedItem;
using Kind = platform::PredefinedKind;

platform::Result<MenuEntry> command_item(std::string id, std::string text,
                                         std::string_view accelerator) {
  // Every command item is created enabled; a failed creation passes its error up unchanged.
  auto item = platform::MenuItem::with_id(std::move(id), std::move(text), true, accelerator);
  if (!item) return std::unexpected(item.error());
  return MenuEntry(std::move(*item));
}

platform::Result<MenuEntry> submenu(std::string title, std::vector<MenuEntry> items) {
  auto menu = platform::Submenu::with_items(std::move(title), true, std::move(items));
  if (!menu) return std::unexpected(menu.error());
  return MenuEntry(std::move(*menu));
}

// Opens or closes the developer tools of window "main"; a failed question counts as closed.
void toggle_devtools(const AppHandle& app) {
  auto main = app.get_window("main");
  if (!main) return;
  if (main->is_devtools_open().value_or(false)) {
    (void)main->close_devtools();
  } else {
    (void)main->open_devtools();
  }
}

// Opens a window on the address that a page last reported, or on the fallback address; an
// address that is not an http or https URL opens nothing.
void open_new_window(const AppHandle& app) {
  std::string address = app.state<CurrentUrl>().read().value_or(std::string(FALLBACK_URL));
  auto url = platform::window_url_from_text(address);
  // Past this check, the window gets the label "view-" plus a fresh version 4 UUID, so each new
  // window has its own label apart from "main"; the build result is discarded.
  if (!std::holds_alternative<platform::ExternalUrl>(url)) return;
  (void)platform::WindowBuilder(app, "view-" + platform::new_uuid_v4(), std::move(url))
      .title("Korvane")
      .inner_size(1024, 768)
      .build();
}

}  // namespace

platform::Result<platform::Menu> build_menu() {
  // Edit holds only predefined entries: undo and redo, a separator, then the clipboard actions and
  // select-all.
  auto edit = submenu("Edit", {PredefinedItem{Kind::Undo}, PredefinedItem{Kind::Redo},
                               PredefinedItem{Kind::Separator}, PredefinedItem{Kind::Cut},
                               PredefinedItem{Kind::Copy}, PredefinedItem{Kind::Paste},
                               PredefinedItem{Kind::SelectAll}});
  if (!edit) return std::unexpected(edit.error());

  // Each result is checked before its value is moved into a submenu, so an error returns at once
  // and no half-built menu is produced.
  auto reload = command_item("reload", "Reload", "CmdOrCtrl+R");
  if (!reload) return std::unexpected(reload.error());
  auto devtools = command_item("devtools", "Developer Tools", "CmdOrCtrl+Shift+I");
  if (!devtools) return std::unexpected(devtools.error());
  // View puts the two custom commands above a separator and the platform's fullscreen toggle.
  auto view = submenu("View", {std::move(*reload), std::move(*devtools),
                               PredefinedItem{Kind::Separator}, PredefinedItem{Kind::Fullscreen}});
  if (!view) return std::unexpected(view.error());

  // CmdOrCtrl+N opens a further window through open_new_window.
  auto new_window = command_item("new_window", "New Window", "CmdOrCtrl+N");
  if (!new_window) return std::unexpected(new_window.error());
  auto window =
      submenu("Window", {std::move(*new_window), PredefinedItem{Kind::Minimize},
                         PredefinedItem{Kind::Maximize}, PredefinedItem{Kind::CloseWindow}});
  if (!window) return std::unexpected(window.error());

  auto help = submenu("Help", {PredefinedItem{Kind::About}});
  if (!help) return std::unexpected(help.error());

  // The order in the bar follows this list: Edit, View, Window, Help.
  return platform::Menu::with_items(
      {std::move(*edit), std::move(*view), std::move(*window), std::move(*help)});
}

// Any id other than the three tested below is ignored here.
void handle_menu_event(const AppHandle& app, const platform::MenuEvent& event) {
  if (event.id == "reload") {
    // The reload task prefers the last address recorded in CurrentUrl and takes FALLBACK_URL only
    // when none is recorded.
    spawn_reload(app, FALLBACK_URL);
  } else if (event.id == "devtools") {
    toggle_devtools(app);
  } else if (event.id == "new_window") {
    open_new_window(app);
  }
}

}  // namespace kv_desktop_lib
