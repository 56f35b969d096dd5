/*
 * Builds a GTK menu bar from a platform Menu by recursion. Each entry is visited and becomes a
 * custom item, a predefined item or a submenu, and a submenu sends its own entries back through
 * the same visitor. Every item shares one MenuTarget: its accelerator group receives the
 * shortcuts, and its activated callback receives the ids of custom items.
 */
#include "menu_bar.h"

#include <variant>

#include "accelerator.h"
#include "predefined_item.h"
#include "signal_connect.h"

namespace platform::gtk {
namespace {

// Declared ahead because entry_widget and submenu_item call each other.
GtkWidget* submenu_item(const Submenu& submenu, const MenuTarget& target);

GtkWidget* custom_item(const MenuItem& item, const MenuTarget& target) {
  GtkWidget* widget = gtk_menu_item_new_with_label(item.text.c_str());
  gtk_widget_set_sensitive(widget, item.enabled);
  if (item.accelerator) {
    // An accelerator that key_chord cannot turn into a chord is skipped; the item is still made,
    // only without a shortcut.
    if (auto chord = key_chord(*item.accelerator)) {
      gtk_widget_add_accelerator(widget, "activate", target.accelerators, chord->key,
                                 chord->modifiers, GTK_ACCEL_VISIBLE);
    }
  }
  connect<void, GtkMenuItem*>(
      widget, "activate",
      [activated = target.activated, id = item.id](GtkMenuItem*) { activated(id); });
  return widget;
}

GtkWidget* entry_widget(const MenuEntry& entry, const MenuTarget& target) {
  return std::visit(
      [&](const auto& e) -> GtkWidget* {
        using T = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<T, MenuItem>) {
          return custom_item(e, target);
        } else if constexpr (std::is_same_v<T, PredefinedItem>) {
          return predefined_item(e.kind, target);
        } else {
          return submenu_item(e, target);
        }
      },
      entry);
}

GtkWidget* submenu_item(const Submenu& submenu, const MenuTarget& target) {
  GtkWidget* item = gtk_menu_item_new_with_label(submenu.title.c_str());
  gtk_widget_set_sensitive(item, submenu.enabled);
  GtkWidget* menu = gtk_menu_new();
  for (const auto& entry : submenu.items) {
    // Appending sinks the floating child, so each menu owns its items.
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), entry_widget(entry, target));
  }
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), menu);
  return item;
}

}  // namespace

GtkWidget* build_menu_bar(const Menu& menu, const MenuTarget& target) {
  GtkWidget* bar = gtk_menu_bar_new();
  for (const auto& entry : menu.items) {
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), entry_widget(entry, target));
  }
  return bar;
}

}  // namespace platform::gtk
