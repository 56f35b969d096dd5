// Parses a component pattern string into its part list.
#include <algorithm>
#include <optional>

#include "urlpattern_parts.h"
#include "urlpattern_tokenizer.h"

namespace platform::urlpattern {
namespace {

using Status = std::expected<void, UrlPatternError>;

// Reads the token list once, gathering adjacent fixed text in pending_ and emitting it as one
// fixed part whenever a group part or the end comes. consume reads tokens_[index_] without a
// bounds check, so the list must end with the kEnd token that run requires last.
class PatternParser {
 public:
  PatternParser(std::vector<Token> tokens, const PatternOptions& options, Encoder encode)
      : tokens_(std::move(tokens)),
        options_(options),
        encode_(encode),
        segment_wildcard_(segment_wildcard_regexp(options)) {}

  std::expected<std::vector<Part>, UrlPatternError> run() {
    while (index_ < tokens_.size()) {
      const Token* char_token = consume(TokenType::kChar);
      const Token* name_token = consume(TokenType::kName);
      // A "*" counts as a wildcard only when there is no name; after a name it is left for
      // consume_modifier.
      const Token* regexp_token = consume_regexp_or_wildcard(name_token);
      if (name_token || regexp_token) {
        std::string prefix = char_token ? std::string(char_token->value) : std::string();
        // Only the component's prefix code point becomes the part's prefix. In a pathname, "/:id"
        // gets prefix "/", while "-:id" leaves "-" as fixed text.
        if (!prefix.empty() && !is_prefix_code_point(prefix, options_)) {
          pending_ += prefix;
          prefix.clear();
        }
        // Pending text is emitted before the new part, so parts keep the order of the input.
        if (auto s = flush_pending(); !s) return std::unexpected(s.error());
        const Token* modifier = consume_modifier();
        if (auto s = add_part(prefix, name_token, regexp_token, "", modifier); !s) {
          return std::unexpected(s.error());
        }
        continue;
      }
      const Token* fixed = char_token ? char_token : consume(TokenType::kEscapedChar);
      if (fixed) {
        pending_ += fixed->value;
        continue;
      }
      // A braced group "{text :name(regexp) text}" with an optional modifier; its name and its
      // regexp are both optional.
      if (consume(TokenType::kOpen)) {
        const std::string prefix = consume_text();
        name_token = consume(TokenType::kName);
        regexp_token = consume_regexp_or_wildcard(name_token);
        const std::string suffix = consume_text();
        if (auto s = require(TokenType::kClose); !s) return std::unexpected(s.error());
        const Token* modifier = consume_modifier();
        if (auto s = add_part(prefix, name_token, regexp_token, suffix, modifier); !s) {
          return std::unexpected(s.error());
        }
        continue;
      }
      // Nothing else fits here, so the token must be the end; pending text is emitted first so
      // trailing text is kept.
      if (auto s = flush_pending(); !s) return std::unexpected(s.error());
      if (auto s = require(TokenType::kEnd); !s) return std::unexpected(s.error());
    }
    return std::move(parts_);
  }

 private:
  const Token* consume(TokenType type) {
    if (tokens_[index_].type != type) return nullptr;
    return &tokens_[index_++];
  }
  const Token* consume_modifier() {
    const Token* token = consume(TokenType::kOtherModifier);
    return token ? token : consume(TokenType::kAsterisk);
  }
  const Token* consume_regexp_or_wildcard(const Token* name_token) {
    const Token* token = consume(TokenType::kRegexp);
    if (!name_token && !token) token = consume(TokenType::kAsterisk);
    return token;
  }
  Status require(TokenType type) {
    if (consume(type)) return {};
    return std::unexpected(
        UrlPatternError{"unexpected token at position " + std::to_string(tokens_[index_].index)});
  }
  std::string consume_text() {
    std::string text;
    for (;;) {
      const Token* token = consume(TokenType::kChar);
      if (!token) token = consume(TokenType::kEscapedChar);
      if (!token) return text;
      text += token->value;
    }
  }

  Status flush_pending() {
    if (pending_.empty()) return {};
    auto encoded = encode_(pending_);
    if (!encoded) return std::unexpected(encoded.error());
    pending_.clear();
    parts_.push_back(Part::fixed(std::move(*encoded), Modifier::kNone));
    return {};
  }

  Status add_part(const std::string& prefix, const Token* name_token, const Token* regexp_token,
                  const std::string& suffix, const Token* modifier_token) {
    Modifier modifier = Modifier::kNone;
    if (modifier_token) {
      const std::string_view v = modifier_token->value;
      // Any modifier token other than "?" and "*" maps to one-or-more.
      modifier = v == "?" ? Modifier::kOptional
                          : (v == "*" ? Modifier::kZeroOrMore : Modifier::kOneOrMore);
    }
    // A group of bare text without a modifier merges into the surrounding fixed text, so "a{b}c"
    // gives one fixed part "abc".
    if (!name_token && !regexp_token && modifier == Modifier::kNone) {
      pending_ += prefix;
      return {};
    }
    if (auto s = flush_pending(); !s) return s;
    if (!name_token && !regexp_token) {
      // Text with a modifier is a fixed part of its own; an empty "{}?" yields no part.
      if (prefix.empty()) return {};
      auto encoded = encode_(prefix);
      if (!encoded) return std::unexpected(encoded.error());
      parts_.push_back(Part::fixed(std::move(*encoded), modifier));
      return {};
    }
    Part part;
    part.type = PartType::kRegexp;
    part.modifier = modifier;
    if (!regexp_token) {
      // A name without a regexp matches one segment.
      part.value = segment_wildcard_;
    } else if (regexp_token->type == TokenType::kAsterisk) {
      part.value = kFullWildcardRegexp;
    } else {
      part.value = regexp_token->value;
    }
    // Regexps equal to the segment wildcard or to ".*" are stored as typed parts with an empty
    // value, so "(.*)" and "*" give the same part.
    if (part.value == segment_wildcard_) {
      part.type = PartType::kSegmentWildcard;
      part.value.clear();
    } else if (part.value == kFullWildcardRegexp) {
      part.type = PartType::kFullWildcard;
      part.value.clear();
    }
    // Unnamed groups are numbered 0, 1, 2 in order of appearance.
    part.name = name_token ? std::string(name_token->value) : std::to_string(next_numeric_name_++);
    if (std::ranges::any_of(parts_, [&](const Part& p) { return p.name == part.name; })) {
      return std::unexpected(UrlPatternError{"duplicate group name '" + part.name + "'"});
    }
    // Prefix and suffix are encoded separately, after the name check.
    auto encoded_prefix = encode_(prefix);
    if (!encoded_prefix) return std::unexpected(encoded_prefix.error());
    auto encoded_suffix = encode_(suffix);
    if (!encoded_suffix) return std::unexpected(encoded_suffix.error());
    part.prefix = std::move(*encoded_prefix);
    part.suffix = std::move(*encoded_suffix);
    parts_.push_back(std::move(part));
    return {};
  }

  std::vector<Token> tokens_;
  PatternOptions options_;
  Encoder encode_;
  std::string segment_wildcard_;
  std::vector<Part> parts_;
  std::string pending_;
  size_t index_ = 0;
  unsigned next_numeric_name_ = 0;
};

}  // namespace

std::expected<std::vector<Part>, UrlPatternError> parse_pattern_string(
    std::string_view input, const PatternOptions& options, Encoder encode) {
  auto tokens = tokenize(input, TokenizePolicy::kStrict);
  if (!tokens) return std::unexpected(tokens.error());
  return PatternParser(std::move(*tokens), options, encode).run();
}

}  // namespace platform::urlpattern
