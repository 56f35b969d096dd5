#pragma once
// A regular expression compiled by PCRE2, matched within fixed limits of work and memory:
// a match that would run past them counts as no match, so no input blocks or crashes.

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::urlpattern {

// Backtracking steps (about a millisecond of work), nesting depth of backtracking points,
// and heap for them (KiB).
inline constexpr uint32_t kMatchLimit = 100'000;
inline constexpr uint32_t kDepthLimit = kMatchLimit;
inline constexpr uint32_t kHeapLimitKiB = 64 * 1024;

class BoundedRegex {
 public:
  // `pattern` in PCRE2 syntax, matched against UTF-8 text.
  static std::expected<BoundedRegex, std::string> compile(std::string_view pattern,
                                                          bool ignore_case);

  // Whether the whole pattern matches `input` from its start; fills `groups` with one
  // entry per capture, empty where the capture took no part.
  bool match(std::string_view input, std::vector<std::optional<std::string_view>>* groups) const;

 private:
  struct CodeFree {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
  };
  explicit BoundedRegex(pcre2_code* code) : code_(code) {}
  std::unique_ptr<pcre2_code, CodeFree> code_;
};

}  // namespace platform::urlpattern
