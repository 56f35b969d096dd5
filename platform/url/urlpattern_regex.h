#pragma once
// Regular expression text for a part list, in the dialect std::regex (ECMAScript) reads.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "platform/urlpattern.h"
#include "urlpattern_parts.h"

namespace platform::urlpattern {

struct RegexSource {
  std::string text;                // anchored with "^" and "$"
  std::vector<std::string> names;  // the group names, one per capture in order
  // Per group: an empty capture stands for no match. A "?" group that matches empty
  // is left undefined in JavaScript, while std::regex reports "".
  std::vector<bool> empty_is_absent;
};

std::expected<RegexSource, UrlPatternError> generate_regex(const std::vector<Part>& parts,
                                                           const PatternOptions& options);

// Rewrites a regexp written for the "v" flag into std::regex syntax: named groups become
// plain groups, "[^]" any character. Features std::regex lacks (lookbehind, property
// escapes, named back references) are refused.
std::expected<std::string, UrlPatternError> to_std_regex(std::string_view regexp);

}  // namespace platform::urlpattern
