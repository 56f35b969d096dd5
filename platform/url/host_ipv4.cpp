/*
 * Implements the URL Standard's IPv4 handling. ends_in_number tells whether a domain's last label
 * is a number, which means the host must parse as IPv4. parse_ipv4 reads up to four dot-separated
 * numbers in decimal, hexadecimal or octal, and append_ipv4 writes the dotted-decimal form.
 */
#include <array>
#include <charconv>
#include <optional>

#include "host.h"
#include "url_text.h"

namespace platform::url_detail {
namespace {

// Once reached, the value stays there, so huge inputs never wrap yet still fail the range checks.
constexpr uint64_t kSaturated = uint64_t{1} << 40;  // larger than any valid part

// The IPv4 number parser: decimal, "0x" hexadecimal or "0" octal; saturates on overflow.
std::optional<uint64_t> parse_ipv4_number(std::string_view input) {
  if (input.empty()) return std::nullopt;
  unsigned radix = 10;
  if (input.size() >= 2 && input[0] == '0' && (input[1] | 0x20) == 'x') {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  uint64_t value = 0;
  for (char c : input) {
    unsigned digit = 0;
    if (radix == 16 && is_ascii_hex_digit(c)) {
      digit = static_cast<unsigned>(hex_value(c));
    } else if (is_ascii_digit(c) && static_cast<unsigned>(c - '0') < radix) {
      digit = static_cast<unsigned>(c - '0');
    } else {
      return std::nullopt;
    }
    value = value >= kSaturated ? kSaturated : value * radix + digit;
  }
  return value;
}

std::string_view last_label(std::string_view domain) {
  if (!domain.empty() && domain.back() == '.') domain.remove_suffix(1);
  const size_t dot = domain.rfind('.');
  return dot == std::string_view::npos ? domain : domain.substr(dot + 1);
}

}  // namespace

bool ends_in_number(std::string_view domain) {
  if (domain.empty() || domain == ".") return false;
  const std::string_view last = last_label(domain);
  // For example "a.." keeps "a." after one dot is dropped, and its last label is empty.
  if (last.empty()) return false;
  bool all_digits = true;
  for (char c : last) all_digits = all_digits && is_ascii_digit(c);
  return all_digits || parse_ipv4_number(last).has_value();
}

std::expected<uint32_t, const char*> parse_ipv4(std::string_view input) {
  if (!input.empty() && input.back() == '.' && input.size() > 1) input.remove_suffix(1);
  std::array<uint64_t, 4> numbers{};
  size_t count = 0;
  while (true) {
    const size_t dot = input.find('.');
    // A fifth part fails.
    if (count == numbers.size()) return std::unexpected("invalid IPv4 address: too many parts");
    const auto number = parse_ipv4_number(input.substr(0, dot));
    if (!number) return std::unexpected("invalid IPv4 address");
    numbers[count++] = *number;
    if (dot == std::string_view::npos) break;
    input.remove_prefix(dot + 1);
  }
  for (size_t i = 0; i + 1 < count; ++i) {
    if (numbers[i] > 255) return std::unexpected("invalid IPv4 address: part out of range");
  }
  const uint64_t last = numbers[count - 1];
  // The last part fills the bytes the others leave: below 2^32 alone, below 2^8 after three. For
  // example "1.65536": 65536 is below 2^24, and adding 1 << 24 gives 1.1.0.0.
  if (last >= (uint64_t{1} << (8 * (5 - count)))) {
    return std::unexpected("invalid IPv4 address: part out of range");
  }
  uint64_t address = last;
  for (size_t i = 0; i + 1 < count; ++i) address += numbers[i] << (8 * (3 - i));
  return static_cast<uint32_t>(address);
}

void append_ipv4(std::string& out, uint32_t address) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    char digits[4];
    const auto result = std::to_chars(digits, digits + sizeof digits, (address >> shift) & 0xFF);
    out.append(digits, result.ptr);
    if (shift != 0) out.push_back('.');
  }
}

}  // namespace platform::url_detail
