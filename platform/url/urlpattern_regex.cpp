#include "urlpattern_regex.h"

namespace platform::urlpattern {
namespace {

// A segment wildcard in std::regex syntax: "[^]" has no equivalent there.
std::string segment_wildcard(const PatternOptions& options) {
  return options.delimiter == 0 ? std::string("[\\s\\S]+?") : segment_wildcard_regexp(options);
}

}  // namespace

std::expected<RegexSource, UrlPatternError> generate_regex(const std::vector<Part>& parts,
                                                           const PatternOptions& options) {
  RegexSource out{"^", {}, {}};
  for (const Part& part : parts) {
    const std::string_view modifier = modifier_string(part.modifier);
    if (part.type == PartType::kFixedText) {
      if (part.modifier == Modifier::kNone) {
        out.text += escape_regexp_string(part.value);
      } else {
        out.text += "(?:" + escape_regexp_string(part.value) + ")";
        out.text += modifier;
      }
      continue;
    }
    out.names.push_back(part.name);
    out.empty_is_absent.push_back(part.modifier == Modifier::kOptional && part.prefix.empty() &&
                                  part.suffix.empty());
    std::string value;
    if (part.type == PartType::kSegmentWildcard) {
      value = segment_wildcard(options);
    } else if (part.type == PartType::kFullWildcard) {
      value = kFullWildcardRegexp;
    } else {
      auto translated = to_std_regex(part.value);
      if (!translated) return std::unexpected(translated.error());
      value = std::move(*translated);
    }
    const bool repeated =
        part.modifier == Modifier::kZeroOrMore || part.modifier == Modifier::kOneOrMore;
    if (part.prefix.empty() && part.suffix.empty()) {
      out.text += repeated ? "((?:" + value + ")" + std::string(modifier) + ")"
                           : "(" + value + ")" + std::string(modifier);
      continue;
    }
    const std::string prefix = escape_regexp_string(part.prefix);
    const std::string suffix = escape_regexp_string(part.suffix);
    if (!repeated) {
      out.text += "(?:" + prefix + "(" + value + ")" + suffix + ")" + std::string(modifier);
      continue;
    }
    out.text += "(?:" + prefix + "((?:" + value + ")(?:" + suffix + prefix + "(?:" + value +
                "))*)" + suffix + ")";
    if (part.modifier == Modifier::kZeroOrMore) out.text += '?';
  }
  out.text += '$';
  return out;
}

}  // namespace platform::urlpattern
