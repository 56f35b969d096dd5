// Serialises a part list back into its normalised pattern string.
#include "url_text.h"
#include "urlpattern_parts.h"
#include "urlpattern_unicode.h"

namespace platform::urlpattern {
namespace {

bool starts_with_name_code_point(std::string_view text) {
  return !text.empty() && is_name_code_point(decode_utf8(text, 0).value, false);
}

// Braces are needed where the bare form would parse back differently: any suffix, a prefix that is
// not the prefix code point, a name that would run into what follows, or a prefix code point left
// over from the text before.
bool needs_grouping(const Part& part, const Part* previous, const Part* next, bool custom_name,
                    const PatternOptions& options) {
  if (!part.suffix.empty()) return true;
  if (!part.prefix.empty() && !is_prefix_code_point(part.prefix, options)) {
    return true;
  }
  // An unmodified named segment wildcard followed by name characters, or by an unnamed part
  // written as "(...)" or "*", would read ":a" then "b" as ":ab", or take what follows as its own
  // regexp or modifier, so it is braced.
  if (custom_name && part.type == PartType::kSegmentWildcard && part.modifier == Modifier::kNone &&
      next && next->prefix.empty() && next->suffix.empty()) {
    if (next->type == PartType::kFixedText) {
      if (starts_with_name_code_point(next->value)) return true;
    } else if (url_detail::is_ascii_digit(next->name[0])) {
      return true;
    }
  }
  // Fixed text "/" before a prefixless ":a" would be reparsed as that part's prefix, so the part
  // is written "/{:a}".
  return part.prefix.empty() && previous && previous->type == PartType::kFixedText &&
         !previous->value.empty() && options.prefix != 0 &&
         previous->value.back() == options.prefix;
}

}  // namespace

std::string generate_pattern_string(const std::vector<Part>& parts, const PatternOptions& options) {
  std::string result;
  for (size_t i = 0; i < parts.size(); ++i) {
    const Part& part = parts[i];
    const Part* previous = i > 0 ? &parts[i - 1] : nullptr;
    const Part* next = i + 1 < parts.size() ? &parts[i + 1] : nullptr;
    if (part.type == PartType::kFixedText) {
      if (part.modifier == Modifier::kNone) {
        result += escape_pattern_string(part.value);
      } else {
        result.append("{").append(escape_pattern_string(part.value)).append("}");
        result.append(modifier_string(part.modifier));
      }
      continue;
    }
    // Names starting with a digit are the generated ones and are not written out.
    const bool custom_name = !url_detail::is_ascii_digit(part.name[0]);
    const bool grouping = needs_grouping(part, previous, next, custom_name, options);
    if (grouping) result += '{';
    result += escape_pattern_string(part.prefix);
    if (custom_name) result.append(":").append(part.name);
    if (part.type == PartType::kRegexp) {
      result.append("(").append(part.value).append(")");
    } else if (part.type == PartType::kSegmentWildcard && !custom_name) {
      result.append("(").append(segment_wildcard_regexp(options)).append(")");
    } else if (part.type == PartType::kFullWildcard) {
      // A bare "*" right after an unbraced, unmodified group part would read as that part's
      // modifier, so "(.*)" is written there instead.
      if (!custom_name &&
          (!previous || previous->type == PartType::kFixedText ||
           previous->modifier != Modifier::kNone || grouping || !part.prefix.empty())) {
        result += '*';
      } else {
        result.append("(").append(kFullWildcardRegexp).append(")");
      }
    }
    // The backslash keeps a suffix that starts with a name character from being read as more of
    // the name.
    if (part.type == PartType::kSegmentWildcard && custom_name &&
        starts_with_name_code_point(part.suffix)) {
      result += '\\';
    }
    result += escape_pattern_string(part.suffix);
    if (grouping) result += '}';
    result += modifier_string(part.modifier);
  }
  return result;
}

}  // namespace platform::urlpattern
