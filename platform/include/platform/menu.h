#pragma once
// Menus: a bar of submenus holding custom items and the platform's predefined items.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/error.h"

namespace platform {

// A key chord in the accelerator syntax: modifiers and one key joined by "+",
// e.g. "CmdOrCtrl+Shift+I". "CmdOrCtrl" (and "CommandOrControl") is Ctrl here.
struct Accelerator {
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  bool super = false;
  std::string key;  // "R", "F5", "Plus", "Escape", ...

  static Result<Accelerator> parse(std::string_view text);
};

enum class PredefinedKind {
  About,
  Separator,
  Undo,
  Redo,
  Cut,
  Copy,
  Paste,
  SelectAll,
  Fullscreen,
  Minimize,
  Maximize,
  CloseWindow,
};

struct MenuItem {
  std::string id;
  std::string text;
  bool enabled = true;
  std::optional<Accelerator> accelerator;

  // Creates an item; the accelerator text, when given, must parse.
  static Result<MenuItem> with_id(std::string id, std::string text, bool enabled,
                                  std::optional<std::string_view> accelerator);
};

struct PredefinedItem {
  PredefinedKind kind;
};

struct Submenu;
using MenuEntry = std::variant<MenuItem, PredefinedItem, Submenu>;

struct Submenu {
  std::string id;
  std::string title;
  bool enabled = true;
  std::vector<MenuEntry> items;

  static Result<Submenu> with_items(std::string title, bool enabled, std::vector<MenuEntry> items);
};

struct Menu {
  std::string id;
  std::vector<MenuEntry> items;

  static Result<Menu> with_items(std::vector<MenuEntry> items);
};

struct MenuEvent {
  std::string id;
};

// Platform ids of submenus and bars, distinct from the shell's own ids.
std::string next_menu_id();

}  // namespace platform
