#pragma once
// What the fuzzers share: splitting an input into parts, telling UTF-8, and stopping the
// run on a broken property.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "url_text.h"

namespace kv_fuzz {

// The first `count - 1` lines of `data` (or parts ended by `separator`), then the rest as
// the last part; missing parts are empty.
inline std::vector<std::string_view> split_lines(const uint8_t* data, size_t size, size_t count,
                                                 char separator = '\n') {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < count) {
    size_t end = text.find(separator);
    parts.push_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  parts.push_back(text);
  return parts;
}

// True when `text` is well-formed UTF-8 (no surrogates, no overlong forms).
using platform::url_detail::is_valid_utf8;

// Reports a broken property and aborts, which libFuzzer records as a crash.
[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

inline void check(bool holds, const char* what) {
  if (!holds) fail(what);
}

}  // namespace kv_fuzz
