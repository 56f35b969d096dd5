/*
 * Compiles one component's pattern string into a Component and matches input against it. compile
 * parses the pattern into parts, regenerates the normalised pattern string from them, and builds a
 * LiteralMatcher when the parts allow one, otherwise generates a regexp and compiles it through
 * BoundedRegex; either way the group names and a flag for custom regexp groups are stored beside
 * the matcher. test and exec dispatch on whichever matcher was built, and matches_special_scheme
 * runs test on a compiled protocol component.
 */
#include "urlpattern_component.h"

#include <algorithm>
#include <array>

#include "urlpattern_regex.h"

namespace platform::urlpattern {
namespace {

// PCRE2 refuses a few valid expressions of its own accord, such as a lookbehind of
// unbounded length or a quantifier above 65535.
std::expected<RegexMatcher, UrlPatternError> build_regex(const RegexSource& source,
                                                         bool ignore_case) {
  // The error message quotes the source as written, while the compiled text is what PCRE2 refused.
  auto regex = BoundedRegex::compile(source.text, ignore_case);
  if (!regex) {
    return std::unexpected(UrlPatternError{"unsupported regular expression " +
                                           quoted_regexp(source.source) + ": " + regex.error()});
  }
  // empty_is_absent travels with the regex so that exec can report those groups as absent.
  return RegexMatcher{std::move(*regex), source.empty_is_absent};
}

}  // namespace

std::expected<std::shared_ptr<const Component>, UrlPatternError> Component::compile(
    std::string_view what, std::string_view input, Encoder encode, const PatternOptions& options) {
  // Every error is prefixed with the component name, as in "invalid pathname pattern: ...".
  const auto fail = [what](const UrlPatternError& e) {
    return std::unexpected(
        UrlPatternError{"invalid " + std::string(what) + " pattern: " + e.message});
  };
  auto parts = parse_pattern_string(input, options, encode);
  if (!parts) return fail(parts.error());
  // The pattern string is generated before the matcher is chosen, so both kinds of Component keep
  // it.
  std::string pattern = generate_pattern_string(*parts, options);
  // Taken from the parts themselves, whichever matcher is then chosen.
  const bool has_regexp_groups =
      std::ranges::any_of(*parts, [](const Part& p) { return p.type == PartType::kRegexp; });
  // from_parts gives nothing when the parts need a regexp, and compilation falls through to the
  // regexp path.
  if (auto literal = LiteralMatcher::from_parts(*parts, options.ignore_case)) {
    std::vector<std::string> names;
    // exec pairs captures[i] with names[i], so names are collected in part order, one per part
    // that is not fixed text.
    for (const Part& part : *parts) {
      if (part.type != PartType::kFixedText) names.push_back(part.name);
    }
    return std::make_shared<const Component>(std::move(pattern), std::move(names),
                                             has_regexp_groups, std::move(*literal));
  }
  // Here the names come from the generated regexp source rather than from the parts.
  auto source = generate_regex(*parts, options);
  if (!source) return fail(source.error());
  auto regex = build_regex(*source, options.ignore_case);
  if (!regex) return fail(regex.error());
  return std::make_shared<const Component>(std::move(pattern), std::move(source->names),
                                           has_regexp_groups, std::move(*regex));
}

bool Component::test(std::string_view input) const {
  if (const auto* literal = std::get_if<LiteralMatcher>(&matcher_)) {
    // A null capture vector asks only whether the input matches.
    return literal->match(input, nullptr);
  }
  return std::get<RegexMatcher>(matcher_).regex.match(input, nullptr);
}

std::optional<UrlPatternComponentMatch> Component::exec(std::string_view input) const {
  UrlPatternComponentMatch result{std::string(input), {}};
  if (const auto* literal = std::get_if<LiteralMatcher>(&matcher_)) {
    std::vector<std::string_view> captures;
    if (!literal->match(input, &captures)) return std::nullopt;
    // Relies on the literal matcher giving one capture for each stored name.
    for (size_t i = 0; i < names_.size(); ++i) {
      result.groups.emplace_back(names_[i], std::string(captures[i]));
    }
    return result;
  }
  const RegexMatcher& matcher = std::get<RegexMatcher>(matcher_);
  std::vector<std::optional<std::string_view>> groups;
  if (!matcher.regex.match(input, &groups)) return std::nullopt;
  for (size_t i = 0; i < names_.size(); ++i) {
    std::optional<std::string> value;
    // A group is absent when it took no part in the match, when the regexp reported fewer groups,
    // or when it matched empty text and is flagged empty_is_absent, so an optional group that
    // matched nothing gives no value rather than "".
    if (i < groups.size() && groups[i] && !(groups[i]->empty() && matcher.empty_is_absent[i])) {
      value = std::string(*groups[i]);
    }
    result.groups.emplace_back(names_[i], std::move(value));
  }
  return result;
}

// True when the protocol pattern matches any of the six scheme names, so a wildcard protocol such
// as "*" counts as special.
bool matches_special_scheme(const Component& protocol) {
  constexpr std::array<std::string_view, 6> kSpecialSchemes = {"ftp",   "file", "http",
                                                               "https", "ws",   "wss"};
  return std::ranges::any_of(kSpecialSchemes,
                             [&](std::string_view scheme) { return protocol.test(scheme); });
}

}  // namespace platform::urlpattern
