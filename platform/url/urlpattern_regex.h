#pragma once
// The regular expression of a part list: ECMAScript text as the URL Pattern standard
// builds it, and the same expression in PCRE2 syntax.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "platform/urlpattern.h"
#include "urlpattern_parts.h"

namespace platform::urlpattern {

struct RegexSource {
  std::string source;              // ECMAScript, anchored with "^" and "$"
  std::string text;                // the same in PCRE2 syntax
  std::vector<std::string> names;  // the group names, one per capture in order
  // Per group: an empty capture stands for no match. JavaScript leaves a "?" group that
  // could only match empty undefined, while PCRE2 reports "".
  std::vector<bool> empty_is_absent;
};

std::expected<RegexSource, UrlPatternError> generate_regex(const std::vector<Part>& parts,
                                                           const PatternOptions& options);

// `source` in quotes for an error message, cut short when it is long.
std::string quoted_regexp(std::string_view source);

// Checks a regexp against the ECMAScript grammar with the "v" flag and rewrites it into
// PCRE2 syntax with the same meaning.
std::expected<std::string, UrlPatternError> to_pcre2(std::string_view regexp, bool ignore_case);

}  // namespace platform::urlpattern
