// Rewrites a "v"-flag regexp into the ECMAScript dialect of std::regex.
#include <string>
#include <vector>

#include "url_text.h"
#include "urlpattern_regex.h"

namespace platform::urlpattern {
namespace {

using url_detail::is_ascii_alpha;
using url_detail::is_ascii_digit;
using url_detail::is_ascii_hex_digit;

constexpr std::string_view kSyntaxChars = "^$\\.*+?()[]{}|/";
constexpr std::string_view kClassPunctuators = "&-!#%,:;<=>@`~";
constexpr std::string_view kClassEscapes = "dDsSwWfnrtv";
constexpr std::string_view kEscapes = "dDsSwWfnrtvbB";

class Translator {
 public:
  explicit Translator(std::string_view in) : in_(in) {}

  std::expected<std::string, UrlPatternError> run() {
    while (pos_ < in_.size() && error_.empty()) {
      const char c = in_[pos_];
      if (c == '\\') {
        escape(false, out_);
      } else if (c == '[') {
        character_class(out_);
      } else if (c == '(') {
        group();
      } else if (c == '{') {
        quantifier();
      } else if (c == ']' || c == '}') {
        invalid(std::string("lone '") + c + "'");
      } else {
        out_ += c;
        ++pos_;
      }
    }
    if (!error_.empty()) return std::unexpected(UrlPatternError{error_});
    return std::move(out_);
  }

 private:
  char at(size_t offset) const { return pos_ + offset < in_.size() ? in_[pos_ + offset] : 0; }
  bool looking_at(std::string_view text) const { return in_.substr(pos_).starts_with(text); }

  void invalid(const std::string& what) {
    error_ = "invalid regular expression '" + std::string(in_) + "': " + what;
  }
  void unsupported(const std::string& what) {
    error_ = "unsupported regular expression '" + std::string(in_) + "': " + what;
  }

  void escape(bool in_class, std::string& out) {
    const char e = at(1);
    if (e == 0) return invalid("dangling escape");
    const std::string_view known = in_class ? kClassEscapes : kEscapes;
    if (known.find(e) != std::string_view::npos || kSyntaxChars.find(e) != std::string_view::npos) {
      out += in_.substr(pos_, 2);
      pos_ += 2;
    } else if (in_class && e == 'b') {
      out += "\\x08";
      pos_ += 2;
    } else if (in_class && kClassPunctuators.find(e) != std::string_view::npos) {
      out += e == '-' ? "\\-" : std::string(1, e);
      pos_ += 2;
    } else if (e == 'c' && is_ascii_alpha(at(2))) {
      out += in_.substr(pos_, 3);
      pos_ += 3;
    } else if (e == '0' && !is_ascii_digit(at(2))) {
      out += "\\x00";
      pos_ += 2;
    } else if (is_ascii_digit(e) && !in_class) {
      out += '\\';
      for (++pos_; pos_ < in_.size() && is_ascii_digit(in_[pos_]); ++pos_) out += in_[pos_];
    } else if (e == 'x' || e == 'u') {
      code_unit_escape(out);
    } else if (e == 'k') {
      unsupported("named back reference");
    } else if (e == 'p' || e == 'P') {
      unsupported("Unicode property escape");
    } else if (e == 'q' && in_class) {
      unsupported("string literal in a class");
    } else {
      invalid(std::string("invalid escape '\\") + e + "'");
    }
  }

  // "\xHH", "\uHHHH" or "\u{H...}"; std::regex here matches bytes, so only ASCII is kept.
  void code_unit_escape(std::string& out) {
    const bool braced = at(1) == 'u' && at(2) == '{';
    const size_t start = pos_ + (braced ? 3 : 2);
    size_t end = start;
    while (end < in_.size() && is_ascii_hex_digit(in_[end]) && (braced || end - start < 4)) ++end;
    const size_t digits = end - start;
    const bool well_formed = braced ? digits > 0 && end < in_.size() && in_[end] == '}'
                                    : digits == (at(1) == 'x' ? 2u : 4u);
    if (!well_formed) return invalid("malformed escape");
    unsigned long value = 0;
    for (size_t i = start; i < start + digits && value < 0x110000; ++i) {
      value = value * 16 + static_cast<unsigned long>(url_detail::hex_value(in_[i]));
    }
    if (value >= 0x80) return unsupported("escape of a non-ASCII character");
    constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[value >> 4];
    out += kHex[value & 0xF];
    pos_ = braced ? end + 1 : end;
  }

  // "{n}", "{n,}" or "{n,m}"; a brace that starts none of them is an error.
  void quantifier() {
    size_t end = pos_ + 1;
    const auto digits = [&] {
      const size_t start = end;
      while (end < in_.size() && is_ascii_digit(in_[end])) ++end;
      return end > start;
    };
    bool well_formed = digits();
    if (well_formed && end < in_.size() && in_[end] == ',') {
      ++end;
      digits();
    }
    well_formed = well_formed && end < in_.size() && in_[end] == '}';
    if (!well_formed) return invalid("lone '{'");
    out_ += in_.substr(pos_, end + 1 - pos_);
    pos_ = end + 1;
  }

  void group() {
    if (at(1) != '?') {
      out_ += '(';
      ++pos_;
    } else if (looking_at("(?:") || looking_at("(?=") || looking_at("(?!")) {
      out_ += in_.substr(pos_, 3);
      pos_ += 3;
    } else if (looking_at("(?<=") || looking_at("(?<!")) {
      unsupported("lookbehind");
    } else if (looking_at("(?<")) {
      named_group();
    } else {
      invalid("unknown group type");
    }
  }

  // "(?<name>" opens a plain capture: groups are read by number.
  void named_group() {
    size_t end = pos_ + 3;
    while (end < in_.size() && (is_ascii_alpha(in_[end]) || is_ascii_digit(in_[end]) ||
                                in_[end] == '_' || in_[end] == '$')) {
      ++end;
    }
    if (end == pos_ + 3 || end == in_.size() || in_[end] != '>' || is_ascii_digit(in_[pos_ + 3])) {
      return invalid("malformed group name");
    }
    out_ += '(';
    pos_ = end + 1;
  }

  struct ClassItem {
    std::string text;  // a member in class syntax, or an expression for a nested class
    bool nested;
  };

  static std::string one_character(const ClassItem& item) {
    return item.nested ? item.text : "[" + item.text + "]";
  }

  // "[...]" becomes a std::regex class, or, with nested classes or the "&&" and "--"
  // operations, an expression that matches one character through lookaheads.
  void character_class(std::string& out) {
    const bool negated = at(1) == '^';
    pos_ += negated ? 2 : 1;
    std::vector<ClassItem> items;
    char operation = 0;
    size_t operands = 0;  // since the last operator
    while (pos_ < in_.size() && in_[pos_] != ']' && error_.empty()) {
      const char c = in_[pos_];
      if ((c == '&' || c == '-') && at(1) == c) {
        if ((operation != 0 && operation != c) || operands != 1) {
          return invalid("malformed class set operation");
        }
        operation = c;
        operands = 0;
        pos_ += 2;
        continue;
      }
      ++operands;
      if (c == '[') {
        std::string nested;
        character_class(nested);
        items.push_back({std::move(nested), true});
      } else {
        std::string member;
        class_member(member);
        items.push_back({std::move(member), false});
      }
    }
    if (!error_.empty()) return;
    if (pos_ == in_.size()) return invalid("unterminated character class");
    ++pos_;
    if (operation != 0 && operands != 1) return invalid("malformed class set operation");
    std::string set;
    if (operation != 0) {
      set = "(?:";
      for (size_t i = 1; i < items.size(); ++i) {
        set += operation == '&' ? "(?=" : "(?!";
        set += one_character(items[i]) + ")";
      }
      set += one_character(items[0]) + ")";
    } else {
      std::string flat;
      std::vector<std::string> alternatives;
      for (const ClassItem& item : items) {
        if (item.nested) {
          alternatives.push_back(item.text);
        } else {
          flat += item.text;
        }
      }
      if (alternatives.empty()) {
        if (flat.empty()) {
          out += negated ? "[\\s\\S]" : "(?!)";
        } else {
          out += (negated ? "[^" : "[") + flat + "]";
        }
        return;
      }
      set = "(?:";
      if (!flat.empty()) set += "[" + flat + "]|";
      for (size_t i = 0; i < alternatives.size(); ++i) set += (i ? "|" : "") + alternatives[i];
      set += ")";
    }
    out += negated ? "(?:(?!" + set + ")[\\s\\S])" : set;
  }

  // One character or escape of a class, or a range of two.
  void class_member(std::string& out) {
    class_character(out);
    if (!error_.empty() || at(0) != '-' || at(1) == '-' || at(1) == ']' || at(1) == 0) return;
    out += '-';
    ++pos_;
    class_character(out);
  }

  void class_character(std::string& out) {
    const char c = in_[pos_];
    if (c == '\\') {
      escape(true, out);
    } else if (std::string_view("()[]{}/|-").find(c) != std::string_view::npos) {
      invalid(std::string("unescaped '") + c + "' in a character class");
    } else {
      out += c;
      ++pos_;
    }
  }

  std::string_view in_;
  size_t pos_ = 0;
  std::string out_;
  std::string error_;
};

}  // namespace

std::expected<std::string, UrlPatternError> to_std_regex(std::string_view regexp) {
  return Translator(regexp).run();
}

}  // namespace platform::urlpattern
