#pragma once
// The part list that a component pattern string parses into, and its serialisation.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "platform/urlpattern.h"

namespace platform::urlpattern {

enum class PartType { kFixedText, kRegexp, kSegmentWildcard, kFullWildcard };
enum class Modifier { kNone, kOptional, kZeroOrMore, kOneOrMore };

struct Part {
  PartType type = PartType::kFixedText;
  std::string value;  // fixed text, or the regexp of a kRegexp part
  Modifier modifier = Modifier::kNone;
  std::string name;
  std::string prefix;
  std::string suffix;

  static Part fixed(std::string text, Modifier modifier) {
    Part part;
    part.value = std::move(text);
    part.modifier = modifier;
    return part;
  }
};

struct PatternOptions {
  char delimiter = 0;  // 0: none
  char prefix = 0;     // 0: none
  bool ignore_case = false;
};

// True when `text` is exactly the options' prefix code point (a component without one,
// such as username, has none: a NUL there is plain text).
inline bool is_prefix_code_point(std::string_view text, const PatternOptions& options) {
  return options.prefix != 0 && text.size() == 1 && text[0] == options.prefix;
}

inline constexpr PatternOptions kDefaultOptions{};
inline constexpr PatternOptions kHostnameOptions{'.', 0, false};
inline constexpr PatternOptions kPathnameOptions{'/', '/', false};

// Canonicalises fixed text of one component.
using Encoder = std::expected<std::string, UrlPatternError> (*)(std::string_view);

inline constexpr std::string_view kFullWildcardRegexp = ".*";

std::expected<std::vector<Part>, UrlPatternError> parse_pattern_string(
    std::string_view input, const PatternOptions& options, Encoder encode);

std::string generate_pattern_string(const std::vector<Part>& parts, const PatternOptions& options);

// "[^<delimiter>]+?" with the delimiter escaped.
std::string segment_wildcard_regexp(const PatternOptions& options);
std::string escape_regexp_string(std::string_view text);
std::string escape_pattern_string(std::string_view text);
std::string_view modifier_string(Modifier modifier);

}  // namespace platform::urlpattern
