#pragma once
// WHATWG URL Pattern: compiles a pattern once and matches URLs against it.

#include <array>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

struct UrlPatternError {
  std::string
      message;  // printable, e.g. "invalid pathname pattern: unexpected token at position 5"
};

// The dictionary form of a pattern or of an input; absent fields are unset.
struct UrlPatternInit {
  std::optional<std::string> protocol = {};
  std::optional<std::string> username = {};
  std::optional<std::string> password = {};
  std::optional<std::string> hostname = {};
  std::optional<std::string> port = {};
  std::optional<std::string> pathname = {};
  std::optional<std::string> search = {};
  std::optional<std::string> hash = {};
  std::optional<std::string> base_url = {};

  friend bool operator==(const UrlPatternInit&, const UrlPatternInit&) = default;
};

struct UrlPatternOptions {
  bool ignore_case = false;
};

// The match of one component: the canonical input and its groups in pattern order.
// A group that took no part in the match has no value.
struct UrlPatternComponentMatch {
  std::string input;
  std::vector<std::pair<std::string, std::optional<std::string>>> groups;
};

struct UrlPatternMatch {
  std::vector<std::variant<std::string, UrlPatternInit>> inputs;
  UrlPatternComponentMatch protocol;
  UrlPatternComponentMatch username;
  UrlPatternComponentMatch password;
  UrlPatternComponentMatch hostname;
  UrlPatternComponentMatch port;
  UrlPatternComponentMatch pathname;
  UrlPatternComponentMatch search;
  UrlPatternComponentMatch hash;
};

namespace urlpattern {
class Component;
}

class UrlPattern {
 public:
  // Constructor string form, e.g. "https://desk.korvane.example/*"; a relative
  // pattern needs `base`.
  static std::expected<UrlPattern, UrlPatternError> compile(
      std::string_view pattern, std::optional<std::string_view> base = {},
      UrlPatternOptions options = {});
  // Dictionary form; absent components match anything unless a base URL supplies them.
  static std::expected<UrlPattern, UrlPatternError> compile(const UrlPatternInit& init,
                                                            UrlPatternOptions options = {});

  // A URL that does not parse (or a base that does not) matches nothing. A regular
  // expression runs within fixed limits of work and memory; a match that would pass
  // them counts as no match.
  bool test(std::string_view url, std::optional<std::string_view> base = {}) const;
  bool test(const UrlPatternInit& input) const;
  std::optional<UrlPatternMatch> exec(std::string_view url,
                                      std::optional<std::string_view> base = {}) const;
  std::optional<UrlPatternMatch> exec(const UrlPatternInit& input) const;

  // The normalised pattern string of each component.
  const std::string& protocol() const;
  const std::string& username() const;
  const std::string& password() const;
  const std::string& hostname() const;
  const std::string& port() const;
  const std::string& pathname() const;
  const std::string& search() const;
  const std::string& hash() const;
  bool has_regexp_groups() const;

 private:
  using Components = std::array<std::shared_ptr<const urlpattern::Component>, 8>;
  explicit UrlPattern(Components components) : components_(std::move(components)) {}
  Components components_;
};

}  // namespace platform
