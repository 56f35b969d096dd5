#pragma once
// A window's menu bar, rendered from a platform::Menu.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "platform/context.h"
#include "platform/menu.h"

namespace platform::gtk {

// What the items of one window's menu act on.
struct MenuTarget {
  GtkWindow* window;
  WebKitWebView* view;
  GtkAccelGroup* accelerators;                        // the window's accelerator group
  std::function<void(const std::string&)> activated;  // a custom item, by id
  const PackageInfo* package;                         // named by the About dialog
};

// A new (floating) GtkMenuBar for `menu`, its accelerators installed in the target's group.
GtkWidget* build_menu_bar(const Menu& menu, const MenuTarget& target);

}  // namespace platform::gtk
