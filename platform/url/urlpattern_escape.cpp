/*
 * Escapes text for a generated regexp or pattern string by putting a backslash before each of its
 * special characters, and builds the regexp text for a segment wildcard and for each modifier.
 */
#include "urlpattern_parts.h"

namespace platform::urlpattern {
namespace {

std::string escape(std::string_view text, std::string_view specials) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (specials.find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::string escape_regexp_string(std::string_view text) { return escape(text, ".+*?^${}()[]|/\\"); }

std::string escape_pattern_string(std::string_view text) { return escape(text, "+*?:{}()\\"); }

// A lazy run of one or more characters other than the delimiter; with '/' this is "[^\/]+?".
std::string segment_wildcard_regexp(const PatternOptions& options) {
  const char delimiter[] = {options.delimiter, 0};
  return "[^" + escape_regexp_string(delimiter) + "]+?";
}

std::string_view modifier_string(Modifier modifier) {
  switch (modifier) {
    case Modifier::kOptional:
      return "?";
    case Modifier::kZeroOrMore:
      return "*";
    case Modifier::kOneOrMore:
      return "+";
    case Modifier::kNone:
      break;
  }
  return "";
}

}  // namespace platform::urlpattern
