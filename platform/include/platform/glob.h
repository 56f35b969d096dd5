#pragma once
// Shell-style glob patterns: "*" any run (including "/"), "?" one character, "[...]" a
// class with ranges and "!"/"^" negation, "\" escapes. Case is respected.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct GlobError {
  size_t position;  // byte offset in the pattern
  std::string message;
};

class Glob {
 public:
  static std::expected<Glob, GlobError> compile(std::string_view pattern);

  // Whole-string match over UTF-8 code points; allocates nothing and takes time bounded
  // by the product of the pattern and input lengths, however many stars there are.
  bool matches(std::string_view text) const;

 private:
  enum class Kind : unsigned char { kLiteral, kAny, kClass, kNegatedClass, kStar };
  struct Element {
    Kind kind;
    char32_t literal = 0;
    size_t ranges_begin = 0;  // a class: its ranges in ranges_
    size_t ranges_end = 0;
  };
  struct Range {
    char32_t first;
    char32_t last;
  };

  Glob() = default;
  bool element_matches(const Element& element, char32_t c) const;

  std::vector<Element> elements_;
  std::vector<Range> ranges_;
};

}  // namespace platform
