/*
 * Builds the ECMAScript regexp of a part list, with one capture per non-fixed part, and records
 * each capture's name and whether its empty match means absence. The source is then translated to
 * PCRE2 syntax with to_pcre2. A repeated full wildcard is rewritten into an equivalent form that
 * avoids exponential backtracking, and quoted_regexp shortens regexp text for error messages.
 */
#include "urlpattern_regex.h"

#include "urlpattern_class_set.h"
#include "urlpattern_unicode.h"

namespace platform::urlpattern {

std::string quoted_regexp(std::string_view source) {
  constexpr size_t kShown = 100;
  if (source.size() <= kShown) return "'" + std::string(source) + "'";
  // Cuts at 100 bytes, moving back over UTF-8 continuation bytes so no character is split.
  size_t end = kShown;
  while (end > 0 && (static_cast<unsigned char>(source[end]) & 0xC0) == 0x80) --end;
  return "'" + std::string(source.substr(0, end)) + "...'";
}

namespace {

// Whether `text` holds a character that "." does not match.
bool has_line_terminator(std::string_view text) {
  const icu::UnicodeSet dot = dot_set();
  for (size_t i = 0; i < text.size();) {
    const CodePoint cp = decode_utf8(text, i);
    if (!dot.contains(static_cast<UChar32>(cp.value))) return true;
    i += cp.length;
  }
  return false;
}

}  // namespace

std::expected<RegexSource, UrlPatternError> generate_regex(const std::vector<Part>& parts,
                                                           const PatternOptions& options) {
  RegexSource out{"^", {}, {}, {}};
  std::string& source = out.source;
  for (const Part& part : parts) {
    const std::string_view modifier = modifier_string(part.modifier);
    if (part.type == PartType::kFixedText) {
      if (part.modifier == Modifier::kNone) {
        source += escape_regexp_string(part.value);
      } else {
        source += "(?:" + escape_regexp_string(part.value) + ")";
        source += modifier;
      }
      continue;
    }
    out.names.push_back(part.name);
    // Only an optional group with no prefix or suffix can match empty where it is absent.
    out.empty_is_absent.push_back(part.modifier == Modifier::kOptional && part.prefix.empty() &&
                                  part.suffix.empty());
    std::string value;
    if (part.type == PartType::kSegmentWildcard) {
      value = segment_wildcard_regexp(options);
    } else if (part.type == PartType::kFullWildcard) {
      value = kFullWildcardRegexp;
    } else {
      value = part.value;
    }
    std::string_view modifier_text = modifier;
    bool repeated = part.modifier == Modifier::kZeroOrMore || part.modifier == Modifier::kOneOrMore;
    // ".*" can stand for the repeats only where the affixes hold no character that "." fails to
    // match; otherwise the repeated form is kept.
    if (repeated && part.type == PartType::kFullWildcard &&
        !has_line_terminator(part.prefix + part.suffix)) {
      // "(?:.*)*" and ".*(?:S.*)*" match what ".*" matches, with the same capture, but
      // backtrack exponentially where the rest fails. Only the group's presence stays.
      repeated = false;
      const bool has_affix = !part.prefix.empty() || !part.suffix.empty();
      modifier_text = has_affix && part.modifier == Modifier::kZeroOrMore ? "?" : "";
    }
    if (part.prefix.empty() && part.suffix.empty()) {
      source += repeated ? "((?:" + value + ")" + std::string(modifier_text) + ")"
                         : "(" + value + ")" + std::string(modifier_text);
      continue;
    }
    const std::string prefix = escape_regexp_string(part.prefix);
    const std::string suffix = escape_regexp_string(part.suffix);
    if (!repeated) {
      source += "(?:" + prefix + "(" + value + ")" + suffix + ")" + std::string(modifier_text);
      continue;
    }
    // The first match and every repeat, each introduced by suffix then prefix, share one capture.
    // Schematically, a pathname ":a+" with prefix "/" becomes "(?:/((?:S)(?:/(?:S))*))", with S
    // the segment wildcard.
    source += "(?:" + prefix + "((?:" + value + ")(?:" + suffix + prefix + "(?:" + value + "))*)" +
              suffix + ")";
    if (part.modifier == Modifier::kZeroOrMore) source += '?';
  }
  source += '$';
  // An invalid custom regexp fails here with the translator's error.
  auto text = to_pcre2(source, options.ignore_case);
  if (!text) return std::unexpected(text.error());
  out.text = std::move(*text);
  return out;
}

}  // namespace platform::urlpattern
