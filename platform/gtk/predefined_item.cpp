/*
 * Makes the platform's predefined menu items. A table gives each kind its mnemonic label and an
 * optional accelerator. action_of gives the closure that activation runs: editing commands on the
 * web view, or fullscreen, minimize, maximize, close and About on the window. Separators skip both
 * and become plain GTK separator items.
 */
#include "predefined_item.h"

#include <array>

#include "about_dialog.h"
#include "signal_connect.h"
#include "window_state.h"

namespace platform::gtk {
namespace {

struct Predefined {
  PredefinedKind kind;
  const char* label;  // with its mnemonic
  guint key;          // 0: no accelerator
  // GDK modifier mask bits, cast to GdkModifierType when the accelerator is installed.
  unsigned modifiers;
};

constexpr unsigned kCtrl = GDK_CONTROL_MASK;
// One entry for each kind except Separator, which predefined_item handles before it looks here.
constexpr std::array<Predefined, 11> kItems{{
    {PredefinedKind::About, "_About", 0, 0},
    {PredefinedKind::Undo, "_Undo", GDK_KEY_z, kCtrl},
    {PredefinedKind::Redo, "_Redo", GDK_KEY_z, kCtrl | GDK_SHIFT_MASK},
    {PredefinedKind::Cut, "Cu_t", GDK_KEY_x, kCtrl},
    {PredefinedKind::Copy, "_Copy", GDK_KEY_c, kCtrl},
    {PredefinedKind::Paste, "_Paste", GDK_KEY_v, kCtrl},
    {PredefinedKind::SelectAll, "Select _All", GDK_KEY_a, kCtrl},
    {PredefinedKind::Fullscreen, "_Fullscreen", GDK_KEY_F11, 0},
    {PredefinedKind::Minimize, "Mi_nimize", GDK_KEY_m, kCtrl},
    {PredefinedKind::Maximize, "Ma_ximize", 0, 0},
    {PredefinedKind::CloseWindow, "_Close Window", GDK_KEY_w, kCtrl},
}};

// What activating an item of `kind` does.
std::function<void()> action_of(PredefinedKind kind, const MenuTarget& target) {
  GtkWindow* window = target.window;
  WebKitWebView* view = target.view;
  // Each editing command becomes a closure that holds the view and the command name and runs it on
  // activation.
  auto edit = [view](const char* command) {
    return [view, command] { webkit_web_view_execute_editing_command(view, command); };
  };
  switch (kind) {
    case PredefinedKind::Undo:
      return edit(WEBKIT_EDITING_COMMAND_UNDO);
    case PredefinedKind::Redo:
      return edit(WEBKIT_EDITING_COMMAND_REDO);
    case PredefinedKind::Cut:
      return edit(WEBKIT_EDITING_COMMAND_CUT);
    case PredefinedKind::Copy:
      return edit(WEBKIT_EDITING_COMMAND_COPY);
    case PredefinedKind::Paste:
      return edit(WEBKIT_EDITING_COMMAND_PASTE);
    case PredefinedKind::SelectAll:
      return edit(WEBKIT_EDITING_COMMAND_SELECT_ALL);
    case PredefinedKind::Fullscreen:
      return [window] {
        // Reads the window's current state, so F11 both enters and leaves fullscreen.
        if (has_state(window, GDK_WINDOW_STATE_FULLSCREEN)) {
          gtk_window_unfullscreen(window);
        } else {
          gtk_window_fullscreen(window);
        }
      };
    case PredefinedKind::Minimize:
      return [window] { gtk_window_iconify(window); };
    case PredefinedKind::Maximize:
      return [window] {
        // Toggles in the same way, by the current maximized state.
        if (gtk_window_is_maximized(window)) {
          gtk_window_unmaximize(window);
        } else {
          gtk_window_maximize(window);
        }
      };
    case PredefinedKind::CloseWindow:
      return [window] { gtk_window_close(window); };
    case PredefinedKind::About:
      // The package info is copied into the closure, so target.package must be non-null when the
      // item is built but need not outlive it.
      return [window, package = *target.package] { show_about(window, package); };
    case PredefinedKind::Separator:
      break;
  }
  // Only Separator reaches here and gets an empty function; predefined_item never asks for it.
  return nullptr;
}

}  // namespace

GtkWidget* predefined_item(PredefinedKind kind, const MenuTarget& target) {
  if (kind == PredefinedKind::Separator) return gtk_separator_menu_item_new();
  const Predefined* entry = nullptr;
  for (const auto& item : kItems) {
    // The search runs over the whole table; since each kind appears once, at most one entry
    // matches.
    if (item.kind == kind) entry = &item;
  }
  // The underscore marks the mnemonic letter, so "Cu_t" underlines t.
  GtkWidget* widget = gtk_menu_item_new_with_mnemonic(entry->label);
  if (entry->key) {
    gtk_widget_add_accelerator(widget, "activate", target.accelerators, entry->key,
                               static_cast<GdkModifierType>(entry->modifiers), GTK_ACCEL_VISIBLE);
  }
  connect<void, GtkMenuItem*>(widget, "activate",
                              [action = action_of(kind, target)](GtkMenuItem*) { action(); });
  return widget;
}

}  // namespace platform::gtk
