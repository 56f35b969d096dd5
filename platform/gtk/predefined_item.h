#pragma once
// The platform's predefined menu items with GTK's own texts, accelerators and actions.

#include <gtk/gtk.h>

#include "menu_bar.h"

namespace platform::gtk {

// A new (floating) menu item of `kind` acting on `target`.
GtkWidget* predefined_item(PredefinedKind kind, const MenuTarget& target);

}  // namespace platform::gtk
