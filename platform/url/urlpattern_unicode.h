#pragma once
// UTF-8 decoding and the identifier rules that URL pattern group names follow.

#include <cstddef>
#include <string_view>

namespace platform::urlpattern {

struct CodePoint {
  char32_t value;
  size_t length;  // bytes taken in the input
};

// Decodes the code point starting at byte `pos`; an ill-formed sequence gives U+FFFD
// for one byte.
CodePoint decode_utf8(std::string_view text, size_t pos);

// ID_Start, "$" or "_" when `first`; otherwise ID_Continue, "$", ZWNJ or ZWJ.
bool is_name_code_point(char32_t c, bool first);

}  // namespace platform::urlpattern
