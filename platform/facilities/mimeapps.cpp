/*
 * Edits and reads the text of a mimeapps.list without turning it into a table: lines_of splits it,
 * and trim, is_section and key_of class each line as a section header or a key=value line.
 * with_default_handler rewrites the entry for one MIME type and keeps every other line as it
 * stands. default_handler reads the first desktop file named for that type. Only lines under a
 * header that trims to exactly "[Default Applications]" count.
 */
#include "mimeapps.h"

#include <vector>

namespace platform::deep_link {
namespace {

constexpr std::string_view kDefaults = "[Default Applications]";

std::string_view trim(std::string_view text) {
  constexpr std::string_view blank = " \t\r";
  size_t first = text.find_first_not_of(blank);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blank) - first + 1);
}

// A trailing newline adds no empty last line: "a\nb\n" gives two lines, "a\n\nb" gives three, and
// empty text gives none.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

bool is_section(std::string_view line) {
  line = trim(line);
  return line.starts_with('[') && line.ends_with(']');
}

// The key of a "key=value" line, or empty for comments and other lines.
std::string_view key_of(std::string_view line) {
  size_t eq = line.find('=');
  if (eq == std::string_view::npos || trim(line).starts_with('#')) return {};
  return trim(line.substr(0, eq));
}

std::string_view value_of(std::string_view line) { return trim(line.substr(line.find('=') + 1)); }

}  // namespace

std::string with_default_handler(std::string_view list, std::string_view mime,
                                 std::string_view desktop_file) {
  std::string entry = std::string(mime) + "=" + std::string(desktop_file);
  std::vector<std::string> out;
  bool in_defaults = false;
  bool written = false;
  // Where a new entry goes: after the last non-blank line of a defaults section.
  std::optional<size_t> insert_at;
  // Every matching line in a defaults section is replaced by the new entry, so duplicate keys stay
  // duplicates, all with the new value.
  for (std::string_view line : lines_of(list)) {
    if (is_section(line)) in_defaults = trim(line) == kDefaults;
    if (in_defaults && key_of(line) == mime) {
      out.push_back(entry);
      written = true;
      continue;
    }
    // The header itself is non-blank, so an empty defaults section gets the entry right after its
    // header. With two defaults sections, the last one receives it.
    if (in_defaults && !trim(line).empty()) insert_at = out.size() + 1;
    out.emplace_back(line);
  }
  if (!written && insert_at) {
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(*insert_at), entry);
  } else if (!written) {
    // A blank line separates the new section from a last non-blank line. An empty list gets just
    // the header and the entry.
    if (!out.empty() && !trim(out.back()).empty()) out.emplace_back();
    out.emplace_back(kDefaults);
    out.push_back(entry);
  }
  std::string text;
  for (const auto& line : out) text += line + "\n";
  return text;
}

std::optional<std::string> default_handler(std::string_view list, std::string_view mime) {
  bool in_defaults = false;
  for (std::string_view line : lines_of(list)) {
    if (is_section(line)) {
      in_defaults = trim(line) == kDefaults;
    } else if (in_defaults && key_of(line) == mime) {
      std::string_view value = value_of(line);
      // Only the first of a semicolon-separated list is returned: "a.desktop;b.desktop;" gives
      // "a.desktop".
      return std::string(trim(value.substr(0, value.find(';'))));
    }
  }
  return std::nullopt;
}

}  // namespace platform::deep_link
