/*
 * Turns a URL pattern string into tokens in one forward pass over UTF-8 code points. run()
 * classifies the code point at index_. The forms longer than one character (escape, :name,
 * (regexp)) are measured by helper scanners that look ahead with next_ and then call add, which
 * stores the token and moves index_ past the consumed text. Malformed input goes through fail,
 * which either stops with a message or, under the lenient policy, emits a kInvalidChar token for
 * the lead character so scanning resumes right after it.
 */
#include "urlpattern_tokenizer.h"

#include <string>

#include "urlpattern_unicode.h"

namespace platform::urlpattern {
namespace {

class Tokenizer {
 public:
  Tokenizer(std::string_view input, TokenizePolicy policy) : input_(input), policy_(policy) {}

  std::expected<std::vector<Token>, UrlPatternError> run() {
    while (index_ < input_.size()) {
      // Resynchronizes next_ with index_, because the scanners leave next_ one code point past
      // where their token ends.
      seek(index_);
      const char32_t c = next();
      bool ok = true;
      if (c == U'*') {
        add(TokenType::kAsterisk);
      } else if (c == U'+' || c == U'?') {
        add(TokenType::kOtherModifier);
      } else if (c == U'\\') {
        ok = escaped_char();
      } else if (c == U'{') {
        add(TokenType::kOpen);
      } else if (c == U'}') {
        add(TokenType::kClose);
      } else if (c == U':') {
        ok = name();
      } else if (c == U'(') {
        ok = regexp();
      } else {
        add(TokenType::kChar);
      }
      if (!ok) return std::unexpected(UrlPatternError{error_});
    }
    // kEnd carries an empty value at the input's end, so even an empty input gives one token.
    add(TokenType::kEnd, index_, index_);
    return std::move(tokens_);
  }

 private:
  void seek(size_t index) { next_ = index; }
  char32_t next() {
    const CodePoint cp = decode_utf8(input_, next_);
    next_ += cp.length;
    return cp.value;
  }

  void add(TokenType type, size_t next_position, size_t value_position, size_t value_length) {
    // The token keeps index_ from before the move; for ":id" at 0 this gives kName with index 0
    // and value "id", and index_ becomes 3.
    tokens_.push_back({type, index_, input_.substr(value_position, value_length)});
    index_ = next_position;
  }
  void add(TokenType type, size_t next_position, size_t value_position) {
    add(type, next_position, value_position, next_position - value_position);
  }
  void add(TokenType type) { add(type, next_, index_); }

  // False when the policy is strict; otherwise records an invalid-char token.
  bool fail(size_t next_position, size_t value_position, const char* reason) {
    if (policy_ == TokenizePolicy::kStrict) {
      error_ = std::string(reason) + " at position " + std::to_string(value_position);
      return false;
    }
    // Callers pass the lead character's offset as value_position and the byte after it as
    // next_position, so a lenient "(?x)" yields kInvalidChar "(" and scanning restarts at "?".
    add(TokenType::kInvalidChar, next_position, value_position);
    return true;
  }

  bool escaped_char() {
    if (next_ == input_.size()) return fail(next_, index_, "dangling escape");
    const size_t escaped = next_;
    next();
    add(TokenType::kEscapedChar, next_, escaped);
    return true;
  }

  bool name() {
    const size_t start = next_;
    size_t position = start;
    while (position < input_.size()) {
      seek(position);
      // The code point that ends the name has also been decoded, so position, not next_, marks
      // where the name stops.
      if (!is_name_code_point(next(), position == start)) break;
      position = next_;
    }
    if (position == start) return fail(start, index_, "missing group name");
    add(TokenType::kName, position, start);
    return true;
  }

  bool regexp() {
    int depth = 1;
    const size_t start = next_;
    size_t position = start;
    while (position < input_.size()) {
      seek(position);
      const char32_t c = next();
      if (c >= 0x80) return fail(start, index_, "non-ASCII character in regular expression");
      if (position == start && c == U'?') {
        return fail(start, index_, "regular expression group starts with '?'");
      }
      if (c == U'\\') {
        if (next_ == input_.size()) return fail(start, index_, "dangling escape");
        if (next() >= 0x80) return fail(start, index_, "non-ASCII character in regular expression");
        position = next_;
        continue;
      }
      if (c == U')') {
        if (--depth == 0) {
          position = next_;
          break;
        }
      } else if (c == U'(') {
        ++depth;
        if (next_ == input_.size()) return fail(start, index_, "unbalanced parenthesis");
        const size_t after_paren = next_;
        // Only groups opening with "(?" are allowed inside; seeking back lets the "?" be read
        // again as an ordinary character.
        if (next() != U'?')
          return fail(start, index_, "capturing group inside a regular expression");
        seek(after_paren);
      }
      position = next_;
    }
    if (depth != 0) return fail(start, index_, "unbalanced parenthesis");
    // Subtracts the closing parenthesis: for "(\d+)" start is 1 and position is 5, so length is 3
    // and the value is "\d+".
    const size_t length = position - start - 1;
    if (length == 0) return fail(start, index_, "empty regular expression");
    add(TokenType::kRegexp, position, start, length);
    return true;
  }

  std::string_view input_;
  TokenizePolicy policy_;
  std::vector<Token> tokens_;
  size_t index_ = 0;
  size_t next_ = 0;
  std::string error_;
};

}  // namespace

std::expected<std::vector<Token>, UrlPatternError> tokenize(std::string_view input,
                                                            TokenizePolicy policy) {
  return Tokenizer(input, policy).run();
}

}  // namespace platform::urlpattern
