/*
 * Classifies path segments for the parser and trims a record's serialised path. It recognises
 * Windows drive letters in both the '|' and ':' spellings, and single and double dot segments
 * including their percent-encoded forms. The dot-segment checks use a case-insensitive compare, so
 * "%2E" and "%2e" match alike.
 */
#include "url_path.h"

#include "url_text.h"

namespace platform::url_detail {
namespace {

// Only `a` is lowered, so callers pass `b` as a lowercase literal; a mixed-case `b` would never
// match.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != b[i]) return false;
  }
  return true;
}

}  // namespace

bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(s[0]) && s[1] == ':';
}

bool starts_with_windows_drive_letter(std::string_view s) {
  // A drive letter counts as a prefix only when it ends the string or is followed by a path, query
  // or fragment delimiter: "c:/x" qualifies, "c:x" does not.
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  if (s.size() == 2) return true;
  const char third = s[2];
  return third == '/' || third == '\\' || third == '?' || third == '#';
}

bool is_single_dot_segment(std::string_view s) {
  return s == "." || equals_ignoring_case(s, "%2e");
}

bool is_double_dot_segment(std::string_view s) {
  return s == ".." || equals_ignoring_case(s, ".%2e") || equals_ignoring_case(s, "%2e.") ||
         equals_ignoring_case(s, "%2e%2e");
}

std::string_view first_segment(std::string_view path) {
  if (path.empty()) return {};
  path.remove_prefix(1);
  return path.substr(0, path.find('/'));
}

// Because the path is serialised, cutting at the last '/' removes exactly one segment: "/a/b"
// becomes "/a", and "/a" becomes "". A file URL whose whole path is "/C:" is left as it is.
void shorten_path(UrlRecord& url) {
  const std::string_view path = url.path;
  if (url.kind == SchemeKind::kFile && path.size() == 3 &&
      is_normalized_windows_drive_letter(path.substr(1))) {
    return;
  }
  const size_t slash = path.rfind('/');
  if (slash != std::string_view::npos) url.path.resize(slash);
}

}  // namespace platform::url_detail
