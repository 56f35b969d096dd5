#pragma once
// Splits a URL pattern string into tokens.

#include <cstddef>
#include <expected>
#include <string_view>
#include <vector>

#include "platform/urlpattern.h"

namespace platform::urlpattern {

enum class TokenType {
  kOpen,    // "{"
  kClose,   // "}"
  kRegexp,  // "(...)", value without the parentheses
  kName,    // ":name", value without the colon
  kChar,
  kEscapedChar,    // "\x", value without the backslash
  kOtherModifier,  // "?" or "+"
  kAsterisk,
  kEnd,
  kInvalidChar,
};

// Strict fails on malformed input; lenient turns it into kInvalidChar tokens.
enum class TokenizePolicy { kStrict, kLenient };

struct Token {
  TokenType type;
  size_t index;  // byte offset in the input
  std::string_view value;
};

// The tokens view `input`, which must outlive them. The list always ends with kEnd.
std::expected<std::vector<Token>, UrlPatternError> tokenize(std::string_view input,
                                                            TokenizePolicy policy);

}  // namespace platform::urlpattern
