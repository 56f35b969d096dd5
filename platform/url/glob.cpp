/*
 * Compiles a glob pattern into a flat list of elements (literal, any, star and plain or negated
 * class) whose class ranges sit in one shared vector indexed by each element. It then matches text
 * against that list one code point at a time, decoding UTF-8 in both pattern and text. A "\"
 * escapes the next code point, both inside and outside classes.
 */
#include "platform/glob.h"

#include <algorithm>

#include "urlpattern_unicode.h"

namespace platform {

using urlpattern::CodePoint;
using urlpattern::decode_utf8;

namespace {

class GlobParser {
 public:
  explicit GlobParser(std::string_view pattern) : pattern_(pattern) {}

  bool done() const { return pos_ == pattern_.size(); }
  // Whether the pattern goes on `ahead` bytes past the position (a NUL byte counts).
  bool has(size_t ahead) const { return pos_ + ahead < pattern_.size(); }
  char peek(size_t ahead = 0) const {
    return pos_ + ahead < pattern_.size() ? pattern_[pos_ + ahead] : 0;
  }
  size_t pos() const { return pos_; }
  void skip() { ++pos_; }

  // One code point, after a "\" escape if there is one.
  std::expected<char32_t, GlobError> character() {
    if (peek() == '\\') {
      // A "\" as the last byte escapes nothing and fails at its own position.
      if (pos_ + 1 == pattern_.size()) return std::unexpected(GlobError{pos_, "dangling escape"});
      ++pos_;
    }
    const CodePoint cp = decode_utf8(pattern_, pos_);
    pos_ += cp.length;
    return cp.value;
  }

 private:
  std::string_view pattern_;
  size_t pos_ = 0;
};

}  // namespace

std::expected<Glob, GlobError> Glob::compile(std::string_view pattern) {
  Glob glob;
  GlobParser parser(pattern);
  while (!parser.done()) {
    const char c = parser.peek();
    if (c == '*') {
      parser.skip();
      // Runs of stars collapse into one, since "**" matches what "*" does.
      if (glob.elements_.empty() || glob.elements_.back().kind != Kind::kStar) {
        glob.elements_.push_back({Kind::kStar});
      }
    } else if (c == '?') {
      parser.skip();
      glob.elements_.push_back({Kind::kAny});
    } else if (c == '[') {
      const size_t open = parser.pos();
      parser.skip();
      const bool negated = parser.peek() == '!' || parser.peek() == '^';
      if (negated) parser.skip();
      // The element's ranges begin at the vector's current end; ranges_end is set once the class
      // closes.
      Element element{negated ? Kind::kNegatedClass : Kind::kClass, 0, glob.ranges_.size(), 0};
      // A "]" first in the class is a member.
      for (bool first = true; first || parser.peek() != ']'; first = false) {
        if (parser.done()) return std::unexpected(GlobError{open, "unclosed '['"});
        const auto low = parser.character();
        if (!low) return std::unexpected(low.error());
        char32_t high = *low;
        // A "-" just before "]" is a member, so "[a-]" holds "a" and "-".
        if (parser.peek() == '-' && parser.has(1) && parser.peek(1) != ']') {
          parser.skip();
          const size_t range_end = parser.pos();
          const auto last = parser.character();
          if (!last) return std::unexpected(last.error());
          if (*last < *low) return std::unexpected(GlobError{range_end, "reversed range"});
          high = *last;
        }
        glob.ranges_.push_back({*low, high});
      }
      // Consumes the closing "]".
      parser.skip();
      element.ranges_end = glob.ranges_.size();
      glob.elements_.push_back(element);
    } else {
      const auto literal = parser.character();
      if (!literal) return std::unexpected(literal.error());
      glob.elements_.push_back({Kind::kLiteral, *literal});
    }
  }
  return glob;
}

bool Glob::element_matches(const Element& element, char32_t c) const {
  switch (element.kind) {
    case Kind::kLiteral:
      return c == element.literal;
    case Kind::kAny:
      return true;
    case Kind::kClass:
    case Kind::kNegatedClass: {
      const auto begin = ranges_.begin() + static_cast<std::ptrdiff_t>(element.ranges_begin);
      const auto end = ranges_.begin() + static_cast<std::ptrdiff_t>(element.ranges_end);
      const bool in =
          std::any_of(begin, end, [c](const Range& r) { return c >= r.first && c <= r.last; });
      // Flips the result for a negated class.
      return in != (element.kind == Kind::kNegatedClass);
    }
    case Kind::kStar:
      // Stars never reach here; matches handles them.
      break;
  }
  return false;
}

// Only the latest star can need to take more text: an earlier one never helps, since
// the later star could take that text as well.
bool Glob::matches(std::string_view text) const {
  constexpr size_t kNone = static_cast<size_t>(-1);
  size_t e = 0;
  size_t t = 0;
  // star is the index of the latest star seen, and star_text is the text position where that star
  // currently stops.
  size_t star = kNone;
  size_t star_text = 0;
  while (t < text.size()) {
    if (e < elements_.size() && elements_[e].kind == Kind::kStar) {
      star = e++;
      star_text = t;
      continue;
    }
    const CodePoint cp = decode_utf8(text, t);
    if (e < elements_.size() && element_matches(elements_[e], cp.value)) {
      ++e;
      t += cp.length;
      continue;
    }
    // With no star to fall back on, a mismatch fails; otherwise the star takes one more code point
    // and matching resumes just after it. For example "*b" against "ab": "b" fails on "a", the
    // star takes "a", then "b" matches.
    if (star == kNone) return false;
    star_text += decode_utf8(text, star_text).length;
    t = star_text;
    e = star + 1;
  }
  while (e < elements_.size() && elements_[e].kind == Kind::kStar) ++e;
  return e == elements_.size();
}

}  // namespace platform
