#pragma once
// Accelerators as GDK key values and modifiers.

#include <gdk/gdk.h>

#include <optional>

#include "platform/menu.h"

namespace platform::gtk {

struct KeyChord {
  guint key = 0;
  GdkModifierType modifiers = GdkModifierType(0);
};

// The chord of `accelerator`, or none when GDK has no key of that name.
std::optional<KeyChord> key_chord(const Accelerator& accelerator);

}  // namespace platform::gtk
