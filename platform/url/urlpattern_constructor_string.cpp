/*
 * Splits a whole-URL pattern string into UrlPatternInit fields by walking the tokens of the
 * lenient tokenizer through a state machine. run advances index_ over the tokens, skips everything
 * inside "{...}" groups, and calls step, which decides at delimiters such as ":", "@", "/", "?"
 * and "#" where a component ends. change_state stores the text from component_start_ up to the
 * current token in the field of the state being left, fills empty defaults for skipped components
 * and moves the start past the delimiter; rewind instead returns to component_start_ so the same
 * tokens are read again under a new state. increment_ is reset to 1 for each token and set to 0 by
 * every state change, so the token at the new start is not skipped.
 */
#include "urlpattern_constructor_string.h"

#include <optional>
#include <string>
#include <vector>

#include "urlpattern_canonicalize.h"
#include "urlpattern_component.h"
#include "urlpattern_tokenizer.h"

namespace platform::urlpattern {
namespace {

// change_state compares states with <= and >=, so the enumerators must stay in this URL order.
enum class State {
  kInit,
  kProtocol,
  kAuthority,
  kUsername,
  kPassword,
  kHostname,
  kPort,
  kPathname,
  kSearch,
  kHash,
  kDone,
};

class ConstructorStringParser {
 public:
  ConstructorStringParser(std::string_view input, std::vector<Token> tokens)
      : input_(input), tokens_(std::move(tokens)) {}

  std::expected<UrlPatternInit, UrlPatternError> run() {
    while (index_ < tokens_.size()) {
      increment_ = 1;
      // Reaching the end in kInit means no ":" was found, so the string is read again from its
      // start as a relative URL: a leading "#" makes a hash, "?" a search, anything else a
      // pathname, e.g. "/foo?x" gives pathname "/foo" and search "x".
      if (tokens_[index_].type == TokenType::kEnd) {
        if (state_ == State::kInit) {
          rewind();
          if (is_hash_prefix()) {
            change_state(State::kHash, 1);
          } else if (is_search_prefix()) {
            change_state(State::kSearch, 1);
          } else {
            change_state(State::kPathname, 0);
          }
          index_ += increment_;
          continue;
        }
        if (state_ == State::kAuthority) {
          rewind_and_set(State::kHostname);
          index_ += increment_;
          continue;
        }
        // In any other state the end stores the current component and stops.
        change_state(State::kDone, 0);
        break;
      }
      if (tokens_[index_].type == TokenType::kOpen) {
        // Tokens inside "{...}" are skipped, so no delimiter inside a group splits a component;
        // the closing token itself still goes to step.
        ++group_depth_;
        index_ += increment_;
        continue;
      }
      if (group_depth_ > 0) {
        if (tokens_[index_].type != TokenType::kClose) {
          index_ += increment_;
          continue;
        }
        --group_depth_;
      }
      if (auto s = step(); !s) return std::unexpected(s.error());
      index_ += increment_;
    }
    // Whenever a hostname was found, an unset port becomes "" rather than absent.
    if (result_.hostname && !result_.port) result_.port = "";
    return std::move(result_);
  }

 private:
  std::expected<void, UrlPatternError> step() {
    switch (state_) {
      case State::kInit:
        // The first ":" outside a group shows that the text before it is a protocol, so parsing
        // restarts from the beginning in kProtocol.
        if (is_char(index_, ":")) rewind_and_set(State::kProtocol);
        break;
      case State::kProtocol:
        if (is_char(index_, ":")) {
          // The protocol text is compiled as a pattern to learn whether it can match a special
          // scheme; a compile error ends the whole run.
          auto special = protocol_matches_special_scheme();
          if (!special) return std::unexpected(special.error());
          special_scheme_ = *special;
          // "://" skips its three tokens into the authority; otherwise special schemes still go to
          // the authority and others to the pathname, so "mailto:x" gives pathname "x".
          if (is_char(index_ + 1, "/") && is_char(index_ + 2, "/")) {
            change_state(State::kAuthority, 3);
          } else {
            change_state(special_scheme_ ? State::kAuthority : State::kPathname, 1);
          }
        }
        break;
      case State::kAuthority:
        // An "@" means the authority holds credentials, so it is read again from its start as the
        // username; "/", "?" or "#" first means there are none and it is read again as the
        // hostname.
        if (is_char(index_, "@")) {
          rewind_and_set(State::kUsername);
        } else if (is_char(index_, "/") || is_search_prefix() || is_hash_prefix()) {
          rewind_and_set(State::kHostname);
        }
        break;
      case State::kUsername:
        if (is_char(index_, ":")) {
          change_state(State::kPassword, 1);
        } else if (is_char(index_, "@")) {
          change_state(State::kHostname, 1);
        }
        break;
      case State::kPassword:
        if (is_char(index_, "@")) change_state(State::kHostname, 1);
        break;
      case State::kHostname:
        // Brackets are counted so that a ":" inside an IPv6 literal such as "[::1]" is not taken
        // as the port separator.
        if (is_char(index_, "[")) {
          ++ipv6_depth_;
        } else if (is_char(index_, "]")) {
          --ipv6_depth_;
        } else if (is_char(index_, ":") && ipv6_depth_ == 0) {
          change_state(State::kPort, 1);
        } else {
          leave_authority_part();
        }
        break;
      case State::kPort:
        leave_authority_part();
        break;
      case State::kPathname:
        if (is_search_prefix()) {
          change_state(State::kSearch, 1);
        } else if (is_hash_prefix()) {
          change_state(State::kHash, 1);
        }
        break;
      case State::kSearch:
        if (is_hash_prefix()) change_state(State::kHash, 1);
        break;
      case State::kHash:
      case State::kDone:
        break;
    }
    return {};
  }

  // Hostname and port end at the path, the search or the hash.
  void leave_authority_part() {
    if (is_char(index_, "/")) {
      change_state(State::kPathname, 0);
    } else if (is_search_prefix()) {
      change_state(State::kSearch, 1);
    } else if (is_hash_prefix()) {
      change_state(State::kHash, 1);
    }
  }

  const Token& safe_token(size_t index) const {
    // An index past the end reads the last token instead.
    return index < tokens_.size() ? tokens_[index] : tokens_.back();
  }

  // A pattern character that is literally `value`, not part of a group or wildcard.
  bool is_char(size_t index, std::string_view value) const {
    // Only character tokens count, so a name, regexp, wildcard or group token never matches a
    // delimiter, whatever its value.
    const Token& token = safe_token(index);
    return token.value == value &&
           (token.type == TokenType::kChar || token.type == TokenType::kEscapedChar ||
            token.type == TokenType::kInvalidChar);
  }

  bool is_hash_prefix() const { return is_char(index_, "#"); }

  // "?" starts the search unless it modifies the name, group or wildcard before it.
  bool is_search_prefix() const {
    if (is_char(index_, "?")) return true;
    // A "?" that is not a plain character, such as a modifier, starts the search only at the first
    // token or after a token that it cannot modify; in ":id?" it modifies the name.
    if (tokens_[index_].value != "?") return false;
    if (index_ == 0) return true;
    const TokenType previous = safe_token(index_ - 1).type;
    return previous != TokenType::kName && previous != TokenType::kRegexp &&
           previous != TokenType::kClose && previous != TokenType::kAsterisk;
  }

  // States without a field of their own give null, so leaving them stores nothing.
  std::optional<std::string>* field(State state) {
    switch (state) {
      case State::kProtocol:
        return &result_.protocol;
      case State::kUsername:
        return &result_.username;
      case State::kPassword:
        return &result_.password;
      case State::kHostname:
        return &result_.hostname;
      case State::kPort:
        return &result_.port;
      case State::kPathname:
        return &result_.pathname;
      case State::kSearch:
        return &result_.search;
      case State::kHash:
        return &result_.hash;
      case State::kInit:
      case State::kAuthority:
      case State::kDone:
        break;
    }
    return nullptr;
  }

  void change_state(State next, size_t skip) {
    if (auto* f = field(state_)) *f = component_string();
    // Defaults are filled only between two real components, never when leaving kInit or entering
    // kDone.
    if (state_ != State::kInit && next != State::kDone) {
      const bool from_before_host = state_ <= State::kPassword;
      const bool to_after_host = next >= State::kPort;
      // Jumping from the protocol or credentials straight to the port or later sets an empty
      // hostname.
      if (from_before_host && to_after_host && !result_.hostname) result_.hostname = "";
      if (state_ <= State::kPort && next >= State::kSearch && !result_.pathname) {
        result_.pathname = special_scheme_ ? "/" : "";
      }
      // Jumping to the hash without a search sets the search to "".
      if (state_ <= State::kPathname && next == State::kHash && !result_.search) {
        result_.search = "";
      }
    }
    state_ = next;
    index_ += skip;
    component_start_ = index_;
    increment_ = 0;
  }

  // increment_ is 0 so the token at component_start_ is read again under the new state.
  void rewind() {
    index_ = component_start_;
    increment_ = 0;
  }
  void rewind_and_set(State state) {
    rewind();
    state_ = state;
  }

  std::string component_string() const {
    const size_t start = safe_token(component_start_).index;
    return std::string(input_.substr(start, tokens_[index_].index - start));
  }

  std::expected<bool, UrlPatternError> protocol_matches_special_scheme() const {
    auto protocol =
        Component::compile("protocol", component_string(), canonicalize_protocol, kDefaultOptions);
    if (!protocol) return std::unexpected(protocol.error());
    return matches_special_scheme(**protocol);
  }

  // Only a view: the text must outlive the parser, which parse_constructor_string runs at once.
  std::string_view input_;
  std::vector<Token> tokens_;
  UrlPatternInit result_;
  size_t component_start_ = 0;
  size_t index_ = 0;
  size_t increment_ = 1;
  int group_depth_ = 0;
  int ipv6_depth_ = 0;
  bool special_scheme_ = false;
  State state_ = State::kInit;
};

}  // namespace

// Tokenizing is lenient, and a tokenizer error is returned unchanged.
std::expected<UrlPatternInit, UrlPatternError> parse_constructor_string(std::string_view input) {
  auto tokens = tokenize(input, TokenizePolicy::kLenient);
  if (!tokens) return std::unexpected(tokens.error());
  return ConstructorStringParser(input, std::move(*tokens)).run();
}

}  // namespace platform::urlpattern
