#pragma once
// One compiled component of a URL pattern: its pattern string, group names and matcher.

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/urlpattern.h"
#include "urlpattern_literal_matcher.h"
#include "urlpattern_parts.h"
#include "urlpattern_pcre2.h"

namespace platform::urlpattern {

struct RegexMatcher {
  BoundedRegex regex;
  std::vector<bool> empty_is_absent;  // per group
};

class Component {
 public:
  using Matcher = std::variant<LiteralMatcher, RegexMatcher>;

  // `what` names the component in error messages.
  static std::expected<std::shared_ptr<const Component>, UrlPatternError> compile(
      std::string_view what, std::string_view input, Encoder encode, const PatternOptions& options);

  Component(std::string pattern, std::vector<std::string> names, bool has_regexp_groups,
            Matcher matcher)
      : pattern_(std::move(pattern)),
        names_(std::move(names)),
        has_regexp_groups_(has_regexp_groups),
        matcher_(std::move(matcher)) {}

  const std::string& pattern() const { return pattern_; }
  bool has_regexp_groups() const { return has_regexp_groups_; }
  bool test(std::string_view input) const;
  std::optional<UrlPatternComponentMatch> exec(std::string_view input) const;

 private:
  std::string pattern_;
  std::vector<std::string> names_;
  bool has_regexp_groups_;
  Matcher matcher_;
};

// True when the protocol component matches one of the special schemes.
bool matches_special_scheme(const Component& protocol);

}  // namespace platform::urlpattern
