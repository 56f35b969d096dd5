#pragma once
// Small text helpers shared by the URL parser and the host parser.

#include <string>
#include <string_view>

namespace platform::url_detail {

constexpr bool is_ascii_alpha(int c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
constexpr bool is_ascii_digit(int c) { return c >= '0' && c <= '9'; }
constexpr bool is_ascii_hex_digit(int c) {
  return is_ascii_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}
constexpr bool is_ascii_alphanumeric(int c) { return is_ascii_alpha(c) || is_ascii_digit(c); }
constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c;
}
constexpr int hex_value(int c) { return is_ascii_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

bool is_ascii(std::string_view s);

// Appends `in` to `out`, replacing every ill-formed UTF-8 sequence with U+FFFD.
void append_utf8_repaired(std::string& out, std::string_view in);
bool is_valid_utf8(std::string_view in);

// The parser's input: trimmed of C0 controls and spaces when `trim`, without tabs and
// newlines, and with ill-formed UTF-8 repaired; `storage` holds it when a copy was needed.
std::string_view prepare_input(std::string_view input, bool trim, std::string& storage);

}  // namespace platform::url_detail
