/*
 * Decodes one UTF-8 code point at a time and tests group-name characters against ICU's Unicode
 * identifier properties.
 */
#include "urlpattern_unicode.h"

#include <unicode/uchar.h>

namespace platform::urlpattern {

CodePoint decode_utf8(std::string_view text, size_t pos) {
  constexpr CodePoint kInvalid{U'\uFFFD', 1};
  // Callers must keep pos below text.size().
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) return {lead, 1};
  size_t length = 0;
  char32_t value = 0;
  char32_t min = 0;
  // The lead byte's high bits give the sequence length and its payload bits; min is the smallest
  // value that length may encode, which rejects overlong forms.
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, min = 0x10000;
  } else {
    return kInvalid;
  }
  if (pos + length > text.size()) return kInvalid;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return kInvalid;
    value = (value << 6) | (next & 0x3F);
  }
  // Example: C3 A9 gives 0xE9 and is accepted; C0 80 gives 0, below min 0x80, so it becomes U+FFFD
  // for one byte.
  if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return kInvalid;
  return {value, length};
}

bool is_name_code_point(char32_t c, bool first) {
  if (c == U'$') return true;
  const auto cp = static_cast<UChar32>(c);
  if (first) return c == U'_' || u_hasBinaryProperty(cp, UCHAR_ID_START);
  return c == U'\u200C' || c == U'\u200D' || u_hasBinaryProperty(cp, UCHAR_ID_CONTINUE);
}

}  // namespace platform::urlpattern
