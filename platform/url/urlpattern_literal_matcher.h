#pragma once
// Matches a component whose parts are only fixed text and full wildcards (all without
// modifiers), without a regex.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "urlpattern_parts.h"

namespace platform::urlpattern {

class LiteralMatcher {
 public:
  // Nothing when some part needs a regular expression.
  static std::optional<LiteralMatcher> from_parts(const std::vector<Part>& parts, bool ignore_case);

  // Fills `captures` (one per wildcard, in order) when given; they view `input`.
  // Captures are those of the equivalent greedy regex.
  bool match(std::string_view input, std::vector<std::string_view>* captures) const;

 private:
  LiteralMatcher(std::vector<std::string> literals, bool ignore_case)
      : literals_(std::move(literals)), ignore_case_(ignore_case) {}
  bool equal_at(std::string_view input, size_t pos, std::string_view literal) const;
  // The last place in [low, high) where `literal` fits whole.
  std::optional<size_t> rightmost(std::string_view input, std::string_view literal, size_t low,
                                  size_t high) const;

  // The text around the wildcards: one more entry than there are wildcards.
  std::vector<std::string> literals_;
  bool ignore_case_;
};

}  // namespace platform::urlpattern
