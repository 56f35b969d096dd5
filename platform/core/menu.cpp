/*
 * Parses accelerator text such as "CmdOrCtrl+Shift+S" into modifier flags and one canonical key
 * name, and builds menu items, submenus and menus. An item checks its accelerator when it is made.
 * Submenus and menus take their ids from one process-wide counter.
 */
#include "platform/menu.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <charconv>

namespace platform {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool set_modifier(Accelerator& acc, const std::string& name) {
  // Names are matched after lower-casing by the caller, so "CTRL" works too. CmdOrCtrl sets ctrl,
  // while cmd sets super.
  if (name == "cmdorctrl" || name == "commandorcontrol" || name == "ctrl" || name == "control") {
    acc.ctrl = true;
  } else if (name == "shift") {
    acc.shift = true;
  } else if (name == "alt" || name == "option") {
    acc.alt = true;
  } else if (name == "super" || name == "cmd" || name == "command" || name == "meta") {
    acc.super = true;
  } else {
    return false;
  }
  return true;
}

// Canonical key name, or empty when the key is unknown.
std::string key_name(std::string_view token) {
  // A single letter or digit is upper-cased, so "s" gives "S".
  if (token.size() == 1 && std::isalnum(static_cast<unsigned char>(token[0]))) {
    return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(token[0]))));
  }
  std::string l = lower(token);
  // Only F1 to F24 are function keys. "f0", "F25" or "F1x" fall through to the named keys and,
  // failing those, are unknown.
  if (l.size() >= 2 && l[0] == 'f') {
    int n = 0;
    auto [end, error] = std::from_chars(l.data() + 1, l.data() + l.size(), n);
    if (error == std::errc{} && end == l.data() + l.size() && n >= 1 && n <= 24) {
      return "F" + std::to_string(n);
    }
  }
  static constexpr std::array<std::string_view, 24> named = {
      "Plus",   "Space", "Tab",   "Backspace", "Delete", "Insert", "Return", "Enter",
      "Up",     "Down",  "Left",  "Right",     "Home",   "End",    "PageUp", "PageDown",
      "Escape", "Esc",   "Minus", "Equal",     "Comma",  "Period", "Slash",  "Backslash"};
  for (auto name : named) {
    // Named keys match case-insensitively but answer with their listed spelling, so "pageup" gives
    // "PageUp".
    if (lower(name) == l) return std::string(name);
  }
  static constexpr std::string_view punctuation = "-=,./;'[]\\`";
  if (token.size() == 1 && punctuation.find(token[0]) != std::string_view::npos) {
    return std::string(token);
  }
  return {};
}

}  // namespace

Result<Accelerator> Accelerator::parse(std::string_view text) {
  if (text.empty()) return fail("invalid accelerator: empty text");
  Accelerator acc;
  size_t start = 0;
  while (true) {
    size_t plus = text.find('+', start);
    // A trailing "+" after "+" names the Plus key itself ("Ctrl++").
    if (plus == start && plus + 1 == text.size() && start > 0) plus = std::string_view::npos;
    std::string_view token =
        text.substr(start, plus == std::string_view::npos ? plus : plus - start);
    if (token.empty()) return fail("invalid accelerator \"" + std::string(text) + "\": empty part");
    // Every token before the last "+" must be a modifier; the final token is the key.
    bool last = plus == std::string_view::npos;
    if (!last) {
      if (!set_modifier(acc, lower(token))) {
        return fail("invalid accelerator \"" + std::string(text) + "\": unknown modifier \"" +
                    std::string(token) + "\"");
      }
      start = plus + 1;
      continue;
    }
    acc.key = token == "+" ? "Plus" : key_name(token);
    if (acc.key.empty()) {
      std::string l = lower(token);
      // A modifier check on a scratch accelerator tells "Ctrl+Shift" (no key given) apart from a
      // misspelt key.
      Accelerator probe;
      return fail("invalid accelerator \"" + std::string(text) + "\": " +
                  (set_modifier(probe, l) ? "no key after the modifiers"
                                          : "unknown key \"" + std::string(token) + "\""));
    }
    return acc;
  }
}

Result<MenuItem> MenuItem::with_id(std::string id, std::string text, bool enabled,
                                   std::optional<std::string_view> accelerator) {
  MenuItem item{std::move(id), std::move(text), enabled, std::nullopt};
  if (accelerator) {
    auto acc = Accelerator::parse(*accelerator);
    if (!acc) return std::unexpected(acc.error());
    item.accelerator = std::move(*acc);
  }
  return item;
}

Result<Submenu> Submenu::with_items(std::string title, bool enabled, std::vector<MenuEntry> items) {
  // Cannot fail; the Result form matches MenuItem::with_id, which can fail.
  return Submenu{next_menu_id(), std::move(title), enabled, std::move(items)};
}

Result<Menu> Menu::with_items(std::vector<MenuEntry> items) {
  return Menu{next_menu_id(), std::move(items)};
}

std::string next_menu_id() {
  // The atomic counter is shared by submenus and menus, so concurrent callers get different
  // numbers. The first id given out is "__menu_1".
  static std::atomic<unsigned> counter{0};
  return "__menu_" + std::to_string(++counter);
}

}  // namespace platform
