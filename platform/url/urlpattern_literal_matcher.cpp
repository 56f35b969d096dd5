/*
 * Matches a component without a regex. from_parts turns the part list into the literal texts
 * around its full wildcards. match pins the first literal to the input's start and the last to its
 * end, then places each middle literal from right to left with rightmost. equal_at compares one
 * literal at one position, folding only ASCII case, and the captures are the gaps left between the
 * placed literals.
 */
#include "urlpattern_literal_matcher.h"

#include "url_text.h"

namespace platform::urlpattern {

std::optional<LiteralMatcher> LiteralMatcher::from_parts(const std::vector<Part>& parts,
                                                         bool ignore_case) {
  // One empty literal to start with, so each wildcard adds exactly one more.
  std::vector<std::string> literals(1);
  for (const Part& part : parts) {
    if (part.modifier != Modifier::kNone) return std::nullopt;
    if (part.type == PartType::kFixedText) {
      literals.back() += part.value;
    } else if (part.type == PartType::kFullWildcard) {
      // A wildcard's prefix ends the text before it, and its suffix begins the text after it.
      literals.back() += part.prefix;
      literals.push_back(part.suffix);
    } else {
      return std::nullopt;
    }
  }
  return LiteralMatcher(std::move(literals), ignore_case);
}

bool LiteralMatcher::equal_at(std::string_view input, size_t pos, std::string_view literal) const {
  const std::string_view text = input.substr(pos, literal.size());
  if (!ignore_case_) return text == literal;
  for (size_t i = 0; i < literal.size(); ++i) {
    if (url_detail::ascii_lower(text[i]) != url_detail::ascii_lower(literal[i])) return false;
  }
  return true;
}

std::optional<size_t> LiteralMatcher::rightmost(std::string_view input, std::string_view literal,
                                                size_t low, size_t high) const {
  if (high < low + literal.size()) return std::nullopt;
  // Scans down from the last start that still ends by `high`; the check against `low` stops the
  // loop before `pos` would wrap below zero.
  for (size_t pos = high - literal.size();; --pos) {
    if (equal_at(input, pos, literal)) return pos;
    if (pos == low) return std::nullopt;
  }
}

// The first literal sits at the start and the last at the end; each one between goes to
// its rightmost place left of the next, which is where greedy wildcards leave it.
bool LiteralMatcher::match(std::string_view input, std::vector<std::string_view>* captures) const {
  const std::string& head = literals_.front();
  if (literals_.size() == 1) return input.size() == head.size() && equal_at(input, 0, head);
  const std::string& tail = literals_.back();
  // Checking the length first keeps head and tail from overlapping.
  if (input.size() < head.size() + tail.size() || !equal_at(input, 0, head) ||
      !equal_at(input, input.size() - tail.size(), tail)) {
    return false;
  }
  const size_t wildcards = literals_.size() - 1;
  if (captures) captures->assign(wildcards, {});
  size_t end = input.size() - tail.size();  // the end of wildcard i
  // Example: literals {"/", "-", ""} on "/a-b-c": end starts at 6 and "-" is found at 4, so
  // capture 1 is "c" and capture 0 takes "a-b".
  for (size_t i = wildcards - 1; i > 0; --i) {
    const std::string& literal = literals_[i];
    const auto pos = rightmost(input, literal, head.size(), end);
    if (!pos) return false;
    const size_t start = *pos + literal.size();
    if (captures) (*captures)[i] = input.substr(start, end - start);
    end = *pos;
  }
  if (captures) (*captures)[0] = input.substr(head.size(), end - head.size());
  return true;
}

}  // namespace platform::urlpattern
