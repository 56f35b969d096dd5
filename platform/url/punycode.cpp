/*
 * Encodes one UTF-8 label as Punycode. The label is first decoded into code points, and its ASCII
 * ones are copied out in order, followed by '-' when there are any. Each remaining code point is
 * then emitted in increasing value order, as a variable-length base-36 number of the delta since
 * the last insertion. adapt recomputes bias after each one, and bias sets the digit thresholds
 * used for the next.
 */
#include "punycode.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "urlpattern_unicode.h"

namespace platform::url_detail {
namespace {

constexpr uint64_t kBase = 36;
constexpr uint64_t kTMin = 1;
constexpr uint64_t kTMax = 26;
constexpr uint64_t kSkew = 38;
constexpr uint64_t kDamp = 700;

uint64_t adapt(uint64_t delta, uint64_t points, bool first) {
  delta = first ? delta / kDamp : delta / 2;
  delta += delta / points;
  uint64_t k = 0;
  for (; delta > ((kBase - kTMin) * kTMax) / 2; k += kBase) delta /= kBase - kTMin;
  return k + (kBase - kTMin + 1) * delta / (delta + kSkew);
}

// Digit values 0 to 25 map to 'a' to 'z' and 26 to 35 map to '0' to '9'; for example, 27 gives
// '1'.
char digit(uint64_t d) { return static_cast<char>(d < 26 ? 'a' + d : '0' + (d - 26)); }

}  // namespace

std::string punycode_encode(std::string_view label) {
  std::vector<char32_t> input;
  for (size_t pos = 0; pos < label.size();) {
    const auto cp = urlpattern::decode_utf8(label, pos);
    input.push_back(cp.value);
    pos += cp.length;
  }
  std::string out;
  for (char32_t c : input) {
    if (c < 0x80) out += static_cast<char>(c);
  }
  const uint64_t basic = out.size();
  // The '-' is written only after a nonempty basic part, so a label with no ASCII starts directly
  // with digits.
  if (basic > 0) out += '-';
  uint64_t n = 0x80;
  uint64_t delta = 0;
  uint64_t bias = 72;
  for (uint64_t handled = basic; handled < input.size(); ++delta, ++n) {
    uint64_t m = UINT64_MAX;
    for (char32_t c : input) {
      if (c >= n) m = std::min<uint64_t>(m, c);
    }
    delta += (m - n) * (handled + 1);
    n = m;
    for (char32_t c : input) {
      if (c < n) ++delta;
      if (c != n) continue;
      uint64_t q = delta;
      for (uint64_t k = kBase;; k += kBase) {
        const uint64_t t = k <= bias ? kTMin : (k >= bias + kTMax ? kTMax : k - bias);
        if (q < t) break;
        out += digit(t + (q - t) % (kBase - t));
        q = (q - t) / (kBase - t);
      }
      out += digit(q);
      bias = adapt(delta, handled + 1, handled == basic);
      delta = 0;
      ++handled;
    }
  }
  return out;
}

}  // namespace platform::url_detail
