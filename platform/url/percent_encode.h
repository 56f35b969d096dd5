#pragma once
// Percent-encoding and -decoding with the URL Standard's percent-encode sets.

#include <string>
#include <string_view>

namespace platform::url_detail {

enum class EncodeSet : unsigned char {
  kC0Control,
  kFragment,
  kQuery,
  kSpecialQuery,
  kPath,
  kUserinfo,
  kComponent,
  kFormUrlencoded,
};

bool in_encode_set(unsigned char byte, EncodeSet set);

// Appends `byte` to `out`, as "%XX" when it is in `set`.
void append_encoded(std::string& out, char byte, EncodeSet set);
void append_encoded(std::string& out, std::string_view bytes, EncodeSet set);

// Replaces every "%XX" with the byte it stands for; other bytes pass through.
std::string percent_decode(std::string_view in);

}  // namespace platform::url_detail
