#pragma once
// Punycode (RFC 3492) encoding of one label, for labels longer than ICU encodes.

#include <string>
#include <string_view>

namespace platform::url_detail {

// The Punycode form of the UTF-8 label `label`, without the "xn--" prefix.
std::string punycode_encode(std::string_view label);

}  // namespace platform::url_detail
