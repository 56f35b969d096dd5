/*
 * Parses, prints and orders semantic versions. VersionParser walks the text once with a cursor,
 * reading major, minor and patch numbers separated by dots, then an optional '-' pre-release list
 * and '+' build list. Each helper returns false after fail has stored a message in error_, and run
 * returns that error. to_string rebuilds the text from the fields. operator<=> compares the three
 * numbers first, then the pre-release text through compare_pre.
 */
#include "platform/semver.h"

#include <cstdio>

namespace platform {
namespace {

enum class Part { kMajor, kMinor, kPatch, kPre, kBuild };

std::string_view part_name(Part part) {
  switch (part) {
    case Part::kMajor:
      return "major version number";
    case Part::kMinor:
      return "minor version number";
    case Part::kPatch:
      return "patch version number";
    case Part::kPre:
      return "pre-release version";
    case Part::kBuild:
      return "build metadata";
  }
  return {};
}

std::string quoted(char c) {
  // Printable ASCII is shown in quotes and any other byte in hex, as "byte 0x0A" for a newline.
  if (c >= 0x20 && c < 0x7F) return std::string{'\'', c, '\''};
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(c));
  return std::string("byte ") + hex;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

bool is_numeric(std::string_view identifier) {
  for (char c : identifier) {
    if (!is_digit(c)) return false;
  }
  return true;
}

class VersionParser {
 public:
  explicit VersionParser(std::string_view text) : text_(text) {}

  std::expected<Version, SemverError> run() {
    if (text_.empty()) return fail("empty string, expected a semantic version");
    Version v;
    if (!number(Part::kMajor, v.major) || !dot(Part::kMajor) || !number(Part::kMinor, v.minor) ||
        !dot(Part::kMinor) || !number(Part::kPatch, v.patch)) {
      return std::unexpected(error_);
    }
    if (peek() == '-') {
      ++at_;
      if (!identifiers(Part::kPre, v.pre)) return std::unexpected(error_);
    }
    if (peek() == '+') {
      ++at_;
      if (!identifiers(Part::kBuild, v.build)) return std::unexpected(error_);
    }
    if (at_ < text_.size()) {
      return fail("unexpected character " + quoted(text_[at_]) + " after patch version number");
    }
    return v;
  }

 private:
  // The '\0' returned at the end is never a digit, dot, identifier byte, '-' or '+', so the
  // callers need no separate bounds check.
  char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }

  std::unexpected<SemverError> fail(std::string message) {
    error_.message = std::move(message);
    return std::unexpected(error_);
  }

  bool unexpected_at(Part part) {
    fail((at_ >= text_.size() ? std::string("unexpected end of input")
                              : "unexpected character " + quoted(text_[at_])) +
         " while parsing " + std::string(part_name(part)));
    return false;
  }

  bool number(Part part, uint64_t& out) {
    if (!is_digit(peek())) return unexpected_at(part);
    // A '0' followed by another digit is rejected, as in "01", while a lone "0" is accepted.
    if (peek() == '0' && at_ + 1 < text_.size() && is_digit(text_[at_ + 1])) {
      fail("invalid leading zero in " + std::string(part_name(part)));
      return false;
    }
    out = 0;
    while (is_digit(peek())) {
      const auto digit = static_cast<uint64_t>(peek() - '0');
      // This check runs before multiplying, so out never wraps. With out = 1844674407370955161 and
      // digit 6, (UINT64_MAX - 6) / 10 = 1844674407370955160 is below out, so it fails; with digit
      // 5 the limit equals out and the result is exactly UINT64_MAX.
      if (out > (UINT64_MAX - digit) / 10) {
        fail("value of " + std::string(part_name(part)) + " does not fit in 64 bits");
        return false;
      }
      out = out * 10 + digit;
      ++at_;
    }
    return true;
  }

  bool dot(Part part) {
    if (peek() != '.') return unexpected_at(part);
    ++at_;
    return true;
  }

  // Dot-separated identifiers up to the next '+' or the end.
  bool identifiers(Part part, std::string& out) {
    const size_t start = at_;
    for (;;) {
      const size_t begin = at_;
      while (is_identifier_char(peek())) ++at_;
      const std::string_view identifier = text_.substr(begin, at_ - begin);
      if (identifier.empty()) {
        // An empty identifier followed by a byte other than '.' or '+' reports that byte.
        // Otherwise, as with "1.2.3-a..b", "1.2.3-" or "1.2.3-+", the error names the empty
        // identifier.
        if (at_ < text_.size() && peek() != '.' && peek() != '+') return unexpected_at(part);
        fail("empty identifier in " + std::string(part_name(part)));
        return false;
      }
      // Leading zeros are rejected only in numeric pre-release identifiers: "01" fails there,
      // while "0a" passes and build metadata may hold "01".
      if (part == Part::kPre && identifier.size() > 1 && identifier[0] == '0' &&
          is_numeric(identifier)) {
        fail("invalid leading zero in " + std::string(part_name(part)));
        return false;
      }
      if (peek() != '.') break;
      ++at_;
    }
    // Only a pre-release list may stop at '+', and a build list must reach the end. A stray byte
    // such as '!' in "1.2.3-a!" or a second '+' in "1.2.3+a+b" is reported here.
    if (at_ < text_.size() && !(part == Part::kPre && peek() == '+')) return unexpected_at(part);
    // The stored text leaves out the leading '-' or '+', which run has already skipped.
    out.assign(text_.substr(start, at_ - start));
    return true;
  }

  std::string_view text_;
  size_t at_ = 0;
  SemverError error_;
};

// Pre-release precedence: numeric identifiers numerically and below alphanumeric ones,
// alphanumeric ones in ASCII order, and a longer list above its own prefix.
std::weak_ordering compare_pre(std::string_view a, std::string_view b) {
  for (;;) {
    const size_t a_end = a.find('.');
    const size_t b_end = b.find('.');
    const std::string_view x = a.substr(0, a_end);
    const std::string_view y = b.substr(0, b_end);
    const bool x_numeric = is_numeric(x);
    const bool y_numeric = is_numeric(y);
    if (x_numeric != y_numeric)
      return x_numeric ? std::weak_ordering::less : std::weak_ordering::greater;
    // Parsed numeric identifiers have no leading zeros, so the shorter one is smaller: "9" is
    // below "10" by length. Equal lengths then compare as text.
    if (x_numeric && x.size() != y.size()) return x.size() <=> y.size();
    if (const auto order = x.compare(y) <=> 0; order != 0) return order;
    const bool a_more = a_end != std::string_view::npos;
    const bool b_more = b_end != std::string_view::npos;
    // When one list runs out, the one with more identifiers is greater, so "alpha" is below
    // "alpha.1". When both run out, they are equal.
    if (!a_more || !b_more) return a_more <=> b_more;
    a.remove_prefix(a_end + 1);
    b.remove_prefix(b_end + 1);
  }
}

}  // namespace

std::expected<Version, SemverError> Version::parse(std::string_view text) {
  return VersionParser(text).run();
}

std::string Version::to_string() const {
  std::string out =
      std::to_string(major) + '.' + std::to_string(minor) + '.' + std::to_string(patch);
  if (!pre.empty()) out.append("-").append(pre);
  if (!build.empty()) out.append("+").append(build);
  return out;
}

std::weak_ordering Version::operator<=>(const Version& other) const {
  // Build metadata is never compared, so 1.0.0+a and 1.0.0+b are equivalent.
  if (const auto order = major <=> other.major; order != 0) return order;
  if (const auto order = minor <=> other.minor; order != 0) return order;
  if (const auto order = patch <=> other.patch; order != 0) return order;
  // A version without a pre-release ranks above one with it: for 1.0.0 against 1.0.0-rc, true <=>
  // false is greater.
  if (pre.empty() || other.pre.empty()) return pre.empty() <=> other.pre.empty();
  return compare_pre(pre, other.pre);
}

}  // namespace platform
