#pragma once
// Control characters in UTF-8 text: C0 (U+0000 to U+001F), DEL and C1 (U+0080 to U+009F).

#include <cstddef>
#include <string_view>

namespace platform {

// The length in bytes of the control character that begins at `at` in `text`, or 0.
inline size_t control_character_at(std::string_view text, size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte < 0x20 || byte == 0x7F) return 1;
  const bool c1 = byte == 0xC2 && at + 1 < text.size() &&
                  (static_cast<unsigned char>(text[at + 1]) & 0xE0) == 0x80;
  return c1 ? 2 : 0;
}

}  // namespace platform
