/*
 * Turns the platform's accelerator into a GDK key value and modifier mask. A single character goes
 * through its Unicode code point, a table renames keys whose GDK names differ, and any other name
 * goes to GDK as it is.
 */
#include "accelerator.h"

#include <array>
#include <string_view>
#include <utility>

namespace platform::gtk {
namespace {

// Accelerator key names whose GDK key name differs.
constexpr std::array<std::pair<std::string_view, const char*>, 13> kGdkNames{{
    {"Plus", "plus"},
    {"Space", "space"},
    {"Backspace", "BackSpace"},
    {"Enter", "Return"},
    {"PageUp", "Page_Up"},
    {"PageDown", "Page_Down"},
    {"Esc", "Escape"},
    {"Minus", "minus"},
    {"Equal", "equal"},
    {"Comma", "comma"},
    {"Period", "period"},
    {"Slash", "slash"},
    {"Backslash", "backslash"},
}};

guint keyval_of(const std::string& key) {
  // Single characters are lowercased, so "A" and "a" give the same key; Shift comes only from the
  // shift flag.
  if (key.size() == 1) return gdk_unicode_to_keyval(g_ascii_tolower(key[0]));
  for (const auto& [name, gdk_name] : kGdkNames) {
    if (key == name) return gdk_keyval_from_name(gdk_name);
  }
  return gdk_keyval_from_name(key.c_str());  // F1..F24, Tab, Delete, Up, Home, ...
}

}  // namespace

std::optional<KeyChord> key_chord(const Accelerator& accelerator) {
  guint key = keyval_of(accelerator.key);
  // Either value means GDK found no key of that name, so the accelerator is dropped.
  if (key == GDK_KEY_VoidSymbol || key == 0) return std::nullopt;
  unsigned modifiers = 0;
  if (accelerator.ctrl) modifiers |= GDK_CONTROL_MASK;
  if (accelerator.shift) modifiers |= GDK_SHIFT_MASK;
  // Alt is reported by GDK as the MOD1 modifier.
  if (accelerator.alt) modifiers |= GDK_MOD1_MASK;
  if (accelerator.super) modifiers |= GDK_SUPER_MASK;
  return KeyChord{key, static_cast<GdkModifierType>(modifiers)};
}

}  // namespace platform::gtk
