/*
 * Implements CurrentUrl's accessors; each one goes through with_value or the mutex, so the
 * poisoned flag and the value are read together.
 */
#include "lib.h"

namespace kv_desktop_lib {

CurrentUrl::CurrentUrl(CurrentUrl&& other) noexcept {
  // Only the source is locked; the new object's own mutex is freshly constructed and not yet
  // visible to other threads.
  std::lock_guard lock(other.mutex_);
  poisoned_ = other.poisoned_;
  value_ = std::move(other.value_);
}

std::optional<std::string> CurrentUrl::read() {
  std::optional<std::string> copy;
  with_value([&](const std::optional<std::string>& value) { copy = value; });
  return copy;
}

void CurrentUrl::write(std::string text) {
  with_value([&](std::optional<std::string>& value) { value = std::move(text); });
}

bool CurrentUrl::poisoned() {
  std::lock_guard lock(mutex_);
  return poisoned_;
}

}  // namespace kv_desktop_lib
