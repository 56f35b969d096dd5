// Checks a regexp against the ECMAScript grammar with the "v" flag and rewrites it into
// PCRE2 syntax with the same meaning. Character classes are evaluated into sets, so
// nested classes, "&&", "--", "\q{...}" and property escapes need nothing of PCRE2.
#include <map>
#include <string>
#include <vector>

#include "url_text.h"
#include "urlpattern_class_set.h"
#include "urlpattern_regex.h"
#include "urlpattern_unicode.h"

namespace platform::urlpattern {
namespace {

using url_detail::is_ascii_alpha;
using url_detail::is_ascii_digit;
using url_detail::is_ascii_hex_digit;

// Characters that a backslash turns into themselves anywhere; other identity escapes are errors.
constexpr std::string_view kSyntaxChars = "^$\\.*+?()[]{}|/";
// Characters that must be escaped to appear in a class.
constexpr std::string_view kClassSyntaxChars = "()[]{}/-\\|";
// Punctuators that may be escaped only inside a class.
constexpr std::string_view kClassPunctuators = "&-!#%,:;<=>@`~";
// Doubled inside a class, these are reserved.
constexpr std::string_view kDoublePunctuators = "&!#$%*+,.:;<=>?@^`~";
// Bounds the recursion of character_class through nested classes.
constexpr size_t kMaxClassDepth = 64;

// A class's set. may_contain_strings tells whether multi-character strings from "\q{...}" or a
// property of strings may be in it, which forbids negating it.
struct ClassSet {
  icu::UnicodeSet set;
  bool may_contain_strings = false;
};

// Translates in one pass, appending to out_ as each term is read. The first error is kept in
// error_, and every loop stops once it is set, so the output is dropped on any error. last_
// records the kind of the last term, so a quantifier can reject what cannot be repeated.
class Translator {
 public:
  Translator(std::string_view in, bool ignore_case) : in_(in), ignore_case_(ignore_case) {}

  std::expected<std::string, UrlPatternError> run() {
    // Group numbers are needed before the pass, so a back reference may name a later group.
    count_groups();
    while (pos_ < in_.size() && error_.empty()) term();
    if (error_.empty() && !open_.empty()) invalid("unterminated group");
    // Numeric back references are checked only here, once all captures are counted.
    if (error_.empty() && max_reference_ > captures_) invalid("back reference to no group");
    if (!error_.empty()) return std::unexpected(UrlPatternError{error_});
    return std::move(out_);
  }

 private:
  // What the last term was, for the quantifier that may follow it.
  enum class Last { kNothing, kAtom, kAssertion, kQuantifier };

  // Past the end it reports 0, so lookahead never reads out of range.
  char at(size_t offset) const { return pos_ + offset < in_.size() ? in_[pos_ + offset] : 0; }
  bool looking_at(std::string_view text) const { return in_.substr(pos_).starts_with(text); }

  void invalid(const std::string& what) {
    // Only the first error is kept.
    if (error_.empty()) error_ = "invalid regular expression " + quoted_regexp(in_) + ": " + what;
  }

  // Captures and group names, ahead of the pass that needs them for back references.
  void count_groups() {
    // Skips escaped characters and the whole of each class, nested ones too, so parentheses there
    // are not counted. A "(" without "?" is a capture, and a "(?<" not followed by "=" or "!" is a
    // named one. Captures are numbered by their opening parenthesis, so "(a)(?<x>b)" gives x the
    // number 2.
    for (size_t i = 0; i < in_.size(); ++i) {
      if (in_[i] == '\\') {
        ++i;
      } else if (in_[i] == '[') {
        for (size_t depth = 1; depth > 0 && ++i < in_.size();) {
          if (in_[i] == '\\')
            ++i;
          else if (in_[i] == '[')
            ++depth;
          else if (in_[i] == ']')
            --depth;
        }
      } else if (in_[i] == '(' && in_.substr(i + 1, 1) != "?") {
        ++captures_;
      } else if (in_.substr(i).starts_with("(?<") && in_.substr(i + 3, 1) != "=" &&
                 in_.substr(i + 3, 1) != "!") {
        const size_t end = in_.find('>', i + 3);
        // With no ">" the name is empty here; group_name rejects it in the main pass.
        const std::string name(in_.substr(i + 3, end == std::string_view::npos ? 0 : end - i - 3));
        if (!group_numbers_.emplace(name, ++captures_).second)
          invalid("duplicate group name '" + name + "'");
      }
    }
  }

  void term() {
    const char c = in_[pos_];
    switch (c) {
      case '^':
        out_ += '^';
        ++pos_;
        last_ = Last::kAssertion;
        return;
      case '$':
        // PCRE2's "$" also matches before a final newline; "\z" matches only at the very end, as
        // ECMAScript's "$" does without the multiline flag.
        out_ += "\\z";
        ++pos_;
        last_ = Last::kAssertion;
        return;
      case '|':
        out_ += '|';
        ++pos_;
        // After "|" there is nothing for a quantifier to repeat.
        last_ = Last::kNothing;
        return;
      case '.':
        ++pos_;
        // "." is written as the explicit set from dot_set, so what it leaves out does not depend
        // on PCRE2's newline setting.
        return atom(set_to_pcre2(dot_set(), ignore_case_));
      case '(':
        return open_group();
      case ')':
        return close_group();
      case '*':
      case '+':
      case '?':
      case '{':
        return quantifier();
      case '[': {
        ClassSet set = character_class(0);
        if (error_.empty()) atom(set_to_pcre2(set.set, ignore_case_));
        return;
      }
      case ']':
      case '}':
        // Under the "v" flag a lone "]" or "}" is a syntax error.
        return invalid(std::string("lone '") + c + "'");
      case '\\':
        return atom_escape();
      default: {
        const CodePoint cp = decode_utf8(in_, pos_);
        pos_ += cp.length;
        return atom(code_point_to_pcre2(cp.value));
      }
    }
  }

  void atom(const std::string& text) {
    out_ += text;
    last_ = Last::kAtom;
  }

  // A set as matching sees it: closed over case under ignore-case matching, which makes
  // a complement keep out every case of what it leaves out.
  icu::UnicodeSet leaf_set(icu::UnicodeSet set, bool complement) const {
    // Closing over case before complementing matters: under ignore-case, "[^a]" must also refuse
    // "A".
    if (ignore_case_) close_over_case(set);
    if (complement) set.complement();
    return set;
  }

  // The decimal number from `end`, which moves past it; clamped far below overflow.
  size_t decimal(size_t& end) const {
    size_t value = 0;
    // The value is clamped at SIZE_MAX / 20, so value * 10 + 9 never overflows.
    for (; end < in_.size() && is_ascii_digit(in_[end]); ++end)
      value = std::min<size_t>(value * 10 + static_cast<size_t>(in_[end] - '0'), SIZE_MAX / 20);
    return value;
  }

  // The set of a "\d", "\D", "\s", "\S", "\w" or "\W" at the position, moved past.
  std::optional<icu::UnicodeSet> class_escape() {
    if (at(0) != '\\' || std::string_view("dDsSwW").find(at(1)) == std::string_view::npos)
      return std::nullopt;
    // An upper-case letter, whose code is below 'a', asks for the complement, as in "\D".
    icu::UnicodeSet set = leaf_set(class_escape_set(at(1)), at(1) < 'a');
    pos_ += 2;
    return set;
  }

  void open_group() {
    Group group;
    if (at(1) != '?') {
      out_ += '(';
      ++pos_;
    } else if (looking_at("(?:")) {
      out_ += "(?:";
      pos_ += 3;
    } else if (looking_at("(?=") || looking_at("(?!") || looking_at("(?<=") || looking_at("(?<!")) {
      // Lookbehinds open with four characters, lookaheads with three.
      const size_t length = at(2) == '<' ? 4 : 3;
      out_ += in_.substr(pos_, length);
      pos_ += length;
      group.assertion = true;
    } else if (looking_at("(?<")) {
      if (!group_name(3, '>')) return;
      // A named group is written as a plain capture. Its number matches the one from count_groups,
      // and "\k<name>" is rewritten to that number.
      out_ += '(';
    } else {
      return invalid("unknown group type");
    }
    open_.push_back(group);
    last_ = Last::kNothing;
  }

  void close_group() {
    if (open_.empty()) return invalid("unmatched ')'");
    out_ += ')';
    ++pos_;
    // Under the "u" and "v" flags no lookaround takes a quantifier.
    last_ = open_.back().assertion ? Last::kAssertion : Last::kAtom;
    open_.pop_back();
  }

  // A group name at `offset`, up to `close`; leaves the position after `close`.
  std::optional<std::string> group_name(size_t offset, char close) {
    const size_t start = pos_ + offset;
    size_t end = start;
    while (end < in_.size() && in_[end] != close) {
      const CodePoint cp = decode_utf8(in_, end);
      if (!is_name_code_point(cp.value, end == start)) break;
      end += cp.length;
    }
    // Fails on an empty name, on a name that runs to the end of the input, and on a character that
    // is not a name character before `close`.
    if (end == start || end == in_.size() || in_[end] != close) {
      invalid("malformed group name");
      return std::nullopt;
    }
    pos_ = end + 1;
    return std::string(in_.substr(start, end - start));
  }

  void quantifier() {
    // "{n}", "{n,}" or "{n,m}"; an open upper bound becomes SIZE_MAX. "{,3}" has no lower bound
    // and fails as a lone "{", and "{3,2}" fails the order check.
    if (at(0) == '{') {
      size_t end = pos_ + 1;
      const auto number = [&]() -> std::optional<size_t> {
        const size_t start = end;
        const size_t value = decimal(end);
        return end > start ? std::optional(value) : std::nullopt;
      };
      const auto low = number();
      std::optional<size_t> high = low;
      if (low && end < in_.size() && in_[end] == ',') {
        ++end;
        high = number();
        if (!high) high = SIZE_MAX;
      }
      if (!low || end == in_.size() || in_[end] != '}') return invalid("lone '{'");
      if (*high < *low) return invalid("numbers out of order in a quantifier");
      if (last_ != Last::kAtom) return invalid("nothing to repeat");
      // The original text of the braces is copied unchanged.
      out_ += in_.substr(pos_, end + 1 - pos_);
      pos_ = end + 1;
    } else {
      if (last_ != Last::kAtom) return invalid("nothing to repeat");
      out_ += at(0);
      ++pos_;
    }
    // A trailing "?" makes the quantifier lazy.
    if (at(0) == '?') {
      out_ += '?';
      ++pos_;
    }
    // A quantifier right after another, as in "a**", has nothing to repeat.
    last_ = Last::kQuantifier;
  }

  void atom_escape() {
    const char e = at(1);
    if (e == 'b' || e == 'B') {
      out_ += in_.substr(pos_, 2);
      pos_ += 2;
      last_ = Last::kAssertion;
    } else if (const auto set = class_escape()) {
      atom(set_to_pcre2(*set, ignore_case_));
    } else if (e == 'p' || e == 'P') {
      if (auto set = property_escape()) atom(set_to_pcre2(set->set, ignore_case_));
    } else if (e == 'k') {
      if (at(2) != '<') return invalid("malformed named back reference");
      const auto name = group_name(3, '>');
      if (!name) return;
      const auto number = group_numbers_.find(*name);
      if (number == group_numbers_.end()) return invalid("back reference to no group");
      // Rewritten to the number that count_groups gave the name.
      atom("(?:\\g{" + std::to_string(number->second) + "})");
    } else if (e >= '1' && e <= '9') {
      ++pos_;
      // All the digits are read, so "\12" refers to group 12, which must exist by the end of the
      // pass.
      const size_t number = decimal(pos_);
      max_reference_ = std::max(max_reference_, number);
      atom("(?:\\g{" + std::to_string(number) + "})");
    } else if (const auto c = character_escape(false)) {
      atom(code_point_to_pcre2(*c));
    }
  }

  // "\p{...}" or "\P{...}" at the position; a property of strings only unnegated.
  std::optional<PropertySet> property_escape() {
    const bool negated = at(1) == 'P';
    const size_t close = in_.find('}', pos_);
    if (at(2) != '{' || close == std::string_view::npos) {
      invalid("malformed property escape");
      return std::nullopt;
    }
    const std::string_view name = in_.substr(pos_ + 3, close - pos_ - 3);
    auto property = property_set(name, !negated);
    if (!property) {
      invalid("unknown property '" + std::string(name) + "'");
      return std::nullopt;
    }
    pos_ = close + 1;
    property->set = leaf_set(std::move(property->set), negated);
    return property;
  }

  // A CharacterEscape (and, in a class, the escapes only a class has): its code point.
  std::optional<char32_t> character_escape(bool in_class) {
    const char e = at(1);
    if (e == 0) {
      invalid("dangling escape");
      return std::nullopt;
    }
    constexpr std::string_view kControls = "fnrtv";
    constexpr char32_t kControlValues[] = {'\f', '\n', '\r', '\t', '\v'};
    char32_t value = 0;
    if (const size_t i = kControls.find(e); i != std::string_view::npos) {
      value = kControlValues[i];
      pos_ += 2;
    } else if (e == 'c' && is_ascii_alpha(at(2))) {
      // "\cJ" and "\cj" both give 10, as 74 % 32 and 106 % 32 are 10.
      value = static_cast<char32_t>(at(2) % 32);
      pos_ += 3;
    } else if (e == '0' && !is_ascii_digit(at(2))) {
      pos_ += 2;
    } else if (e == 'x' || e == 'u') {
      return code_unit_escape();
    } else if (kSyntaxChars.find(e) != std::string_view::npos ||
               (in_class && kClassPunctuators.find(e) != std::string_view::npos)) {
      value = static_cast<unsigned char>(e);
      pos_ += 2;
    } else if (in_class && e == 'b') {
      value = 0x08;
      pos_ += 2;
    } else {
      invalid(std::string("invalid escape '\\") + e + "'");
      return std::nullopt;
    }
    return value;
  }

  // "\xHH", "\uHHHH" (a surrogate pair of two such escapes is one code point) or "\u{H...}".
  std::optional<char32_t> code_unit_escape() {
    const auto hex = [&](size_t start, size_t digits) -> std::optional<char32_t> {
      char32_t value = 0;
      for (size_t i = start; i < start + digits; ++i) {
        if (i >= in_.size() || !is_ascii_hex_digit(in_[i])) return std::nullopt;
        value = std::min<char32_t>(
            value * 16 + static_cast<char32_t>(url_detail::hex_value(in_[i])), 0x110000);
      }
      return value;
    };
    std::optional<char32_t> value;
    if (at(1) == 'x') {
      value = hex(pos_ + 2, 2);
      // With fewer than two hex digits the escape is malformed and the position stays where it
      // was.
      if (value) pos_ += 4;
    } else if (at(2) == '{') {
      const size_t close = in_.find('}', pos_ + 3);
      const size_t digits = close == std::string_view::npos ? 0 : close - pos_ - 3;
      if (digits > 0) value = hex(pos_ + 3, digits);
      if (value && *value > 0x10FFFF) value.reset();
      if (value) pos_ = close + 1;
    } else {
      value = hex(pos_ + 2, 4);
      if (value) pos_ += 6;
      if (value && *value >= 0xD800 && *value <= 0xDBFF && looking_at("\\u")) {
        const auto trail = hex(pos_ + 2, 4);
        if (trail && *trail >= 0xDC00 && *trail <= 0xDFFF) {
          value = 0x10000 + ((*value - 0xD800) << 10) + (*trail - 0xDC00);
          pos_ += 6;
        }
      }
    }
    if (!value) invalid("malformed escape");
    return value;
  }

  // "[...]" at the position, with its nested classes and set operations.
  ClassSet character_class(size_t depth) {
    ClassSet result;
    if (depth == kMaxClassDepth) {
      invalid("classes nested too deeply");
      return result;
    }
    ++pos_;
    const bool negated = at(0) == '^';
    if (negated) ++pos_;
    char operation = 0;  // '&' or '-' once known
    size_t items = 0;
    bool last_was_range = false;
    while (error_.empty()) {
      if (pos_ == in_.size()) {
        invalid("unterminated character class");
        break;
      }
      if (at(0) == ']') {
        ++pos_;
        break;
      }
      char op = 0;
      if ((looking_at("&&") || looking_at("--"))) {
        op = at(0);
        // An operator needs exactly one item before it, and that item may not be a range; every
        // operator in a class must also be the same. "[a&&b]" is valid, while "[ab&&c]",
        // "[a-z&&b]" and "[a&&b--c]" are not.
        if (items == 0 || last_was_range || (operation == 0 && items > 1) ||
            (operation != 0 && operation != op)) {
          invalid("malformed class set operation");
          break;
        }
        operation = op;
        pos_ += 2;
        // A third "&" and an operator at the end of the class are both invalid.
        if (at(0) == '&' || at(0) == ']') {
          invalid("malformed class set operation");
          break;
        }
      } else if (operation != 0) {
        // Once an operator is seen, each item must follow one, so "[a&&bc]" is invalid.
        invalid("malformed class set operation");
        break;
      }
      bool range = false;
      // Ranges are allowed only in a plain union, where no operator precedes the operand.
      ClassSet operand = class_operand(depth, op == 0, range);
      if (!error_.empty()) break;
      last_was_range = range;
      if (items == 0 || op == 0) {
        result.set.addAll(operand.set);
        result.may_contain_strings = result.may_contain_strings || operand.may_contain_strings;
      } else if (op == '&') {
        result.set.retainAll(operand.set);
        // An intersection can hold strings only if both sides can; a difference keeps the left
        // side's flag.
        result.may_contain_strings = result.may_contain_strings && operand.may_contain_strings;
      } else {
        result.set.removeAll(operand.set);
      }
      ++items;
    }
    if (operation != 0 && last_was_range) invalid("malformed class set operation");
    if (negated) {
      // Strings cannot be complemented, so a class that may hold them cannot be negated; the
      // complement is then kept to code points.
      if (result.may_contain_strings) invalid("negated class that may contain strings");
      result.set.complement();
      result.set.removeAllStrings();
    }
    return result;
  }

  // One operand of a class; a range "a-b" only where `range_allowed`.
  ClassSet class_operand(size_t depth, bool range_allowed, bool& range) {
    ClassSet operand;
    if (at(0) == '[') return character_class(depth + 1);
    if (auto set = class_escape()) {
      operand.set = std::move(*set);
    } else if (at(0) == '\\' && (at(1) == 'p' || at(1) == 'P')) {
      if (auto property = property_escape()) {
        operand.set = std::move(property->set);
        operand.may_contain_strings = property->has_strings;
      }
    } else if (looking_at("\\q{")) {
      string_disjunction(operand);
      // Its characters and strings are closed over case like any other leaf set.
      operand.set = leaf_set(std::move(operand.set), false);
    } else {
      const auto first = class_character();
      if (!first) return operand;
      char32_t last = *first;
      // A "-" followed by another "-" is the difference operator, not a range.
      if (at(0) == '-' && at(1) != '-' && range_allowed) {
        ++pos_;
        const auto end = class_character();
        if (!end) return operand;
        if (*end < *first) {
          invalid("range out of order in a character class");
          return operand;
        }
        last = *end;
        range = true;
      }
      operand.set = leaf_set(
          icu::UnicodeSet(static_cast<UChar32>(*first), static_cast<UChar32>(last)), false);
    }
    return operand;
  }

  // "\q{abc|d|}": strings of class characters.
  void string_disjunction(ClassSet& operand) {
    pos_ += 3;
    std::u32string text;
    const auto finish = [&] {
      // A one-character alternative is added as a code point and does not mark strings. Any other,
      // the empty one included, is added as a string, so "\q{abc|d|}" adds "abc", 'd' and "".
      if (text.size() == 1) {
        operand.set.add(static_cast<UChar32>(text[0]));
      } else {
        operand.set.add(icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(text.data()),
                                                      static_cast<int32_t>(text.size())));
        operand.may_contain_strings = true;
      }
      text.clear();
    };
    while (error_.empty()) {
      if (pos_ == in_.size()) return invalid("unterminated \\q{...}");
      if (at(0) == '}') {
        ++pos_;
        return finish();
      }
      if (at(0) == '|') {
        ++pos_;
        finish();
        continue;
      }
      // On an error class_character returns nothing, and the loop ends on its check of error_.
      if (const auto c = class_character()) text += *c;
    }
  }

  // A ClassSetCharacter: a plain character or an escape of one.
  std::optional<char32_t> class_character() {
    const char c = at(0);
    if (c == '\\') return character_escape(true);
    if (kClassSyntaxChars.find(c) != std::string_view::npos) {
      invalid(std::string("unescaped '") + c + "' in a character class");
      return std::nullopt;
    }
    // So "[a!!b]" fails, while a single "!" is a plain character.
    if (kDoublePunctuators.find(c) != std::string_view::npos && at(1) == c) {
      invalid(std::string("reserved '") + c + c + "' in a character class");
      return std::nullopt;
    }
    const CodePoint cp = decode_utf8(in_, pos_);
    pos_ += cp.length;
    return cp.value;
  }

  // Lookarounds take no quantifier, so close_group treats a group marked as an assertion that way.
  struct Group {
    bool assertion = false;
  };

  std::string_view in_;
  bool ignore_case_;
  size_t pos_ = 0;
  std::string out_;
  std::string error_;
  Last last_ = Last::kNothing;
  std::vector<Group> open_;
  // The capture count from count_groups; back references are checked against it.
  size_t captures_ = 0;
  // The largest numeric back reference seen, checked after the pass.
  size_t max_reference_ = 0;
  std::map<std::string, size_t> group_numbers_;
};

}  // namespace

std::expected<std::string, UrlPatternError> to_pcre2(std::string_view regexp, bool ignore_case) {
  return Translator(regexp, ignore_case).run();
}

}  // namespace platform::urlpattern
