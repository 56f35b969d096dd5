/*
 * Parses the text between an IPv6 host's brackets into eight 16-bit pieces, following "::"
 * compression and a dotted IPv4 tail. It then writes the canonical form: lower-case hex without
 * leading zeros, with the first longest run of two or more zero pieces shortened to "::".
 * parse_ipv6_into appends that text to out and keeps what is already there.
 */
#include <array>
#include <optional>

#include "host.h"
#include "url_text.h"

namespace platform::url_detail {
namespace {

using Pieces = std::array<uint16_t, 8>;

std::expected<Pieces, const char*> parse_ipv6(std::string_view input) {
  constexpr auto kInvalid = "invalid IPv6 address";
  Pieces address{};
  size_t piece = 0;
  std::optional<size_t> compress;
  size_t p = 0;
  // Past the end, at yields NUL, so lookahead never reads outside the input.
  const auto at = [&](size_t i) { return i < input.size() ? input[i] : '\0'; };
  const auto eof = [&] { return p >= input.size(); };

  if (at(p) == ':') {
    if (at(p + 1) != ':') return std::unexpected(kInvalid);
    p += 2;
    compress = ++piece;
  }
  while (!eof()) {
    if (piece == 8) return std::unexpected(kInvalid);
    // The separator after a piece is consumed below, so a ":" here is the second of "::".
    if (at(p) == ':') {
      if (compress) return std::unexpected(kInvalid);
      ++p;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    size_t length = 0;
    while (length < 4 && !eof() && is_ascii_hex_digit(at(p))) {
      value = value * 16 + static_cast<unsigned>(hex_value(at(p)));
      ++p;
      ++length;
    }
    if (at(p) == '.' && !eof()) {
      // The IPv4 tail rereads the digits just taken as hex and needs two free pieces.
      if (length == 0 || piece > 6) return std::unexpected(kInvalid);
      p -= length;
      int numbers_seen = 0;
      while (!eof()) {
        if (numbers_seen > 0) {
          if (at(p) != '.' || numbers_seen >= 4) return std::unexpected(kInvalid);
          ++p;
        }
        if (eof() || !is_ascii_digit(at(p))) return std::unexpected(kInvalid);
        std::optional<unsigned> ipv4_piece;
        while (!eof() && is_ascii_digit(at(p))) {
          const auto number = static_cast<unsigned>(at(p) - '0');
          if (!ipv4_piece) {
            ipv4_piece = number;
          } else if (*ipv4_piece == 0) {
            return std::unexpected(kInvalid);
          } else {
            ipv4_piece = *ipv4_piece * 10 + number;
          }
          if (*ipv4_piece > 255) return std::unexpected(kInvalid);
          ++p;
        }
        address[piece] = static_cast<uint16_t>(address[piece] * 0x100 + *ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return std::unexpected(kInvalid);
      break;
    }
    if (!eof() && at(p) == ':') {
      ++p;
      if (eof()) return std::unexpected(kInvalid);
    } else if (!eof()) {
      return std::unexpected(kInvalid);
    }
    address[piece++] = static_cast<uint16_t>(value);
  }
  // Moves the pieces after the compression point to the end. For example "1::2" leaves 1, 0, 2
  // with compress 2 and piece 3; one swap puts 2 in the last piece.
  if (compress) {
    size_t swaps = piece - *compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[*compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return std::unexpected(kInvalid);
  }
  return address;
}

// The first longest run of two or more zero pieces, which "::" replaces.
std::optional<size_t> compressed_run(const Pieces& address) {
  std::optional<size_t> best;
  // Starting at 1 means a single zero piece is never compressed, and the strict comparison keeps
  // the first of equal runs.
  size_t best_length = 1;
  for (size_t i = 0; i < address.size();) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < address.size() && address[end] == 0) ++end;
    if (end - i > best_length) {
      best = i;
      best_length = end - i;
    }
    i = end;
  }
  return best;
}

void append_ipv6(std::string& out, const Pieces& address) {
  constexpr std::string_view kHex = "0123456789abcdef";
  const auto compress = compressed_run(address);
  out.push_back('[');
  bool ignore_zero = false;
  for (size_t i = 0; i < address.size(); ++i) {
    if (ignore_zero && address[i] == 0) continue;
    ignore_zero = false;
    if (compress == i) {
      // A run not at the start follows a piece that already wrote its ":", so one more completes
      // "::"; for example 1,0,0,0,0,0,0,2 gives "[1::2]".
      out.append(i == 0 ? "::" : ":");
      ignore_zero = true;
      continue;
    }
    bool leading = true;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned digit = (address[i] >> shift) & 0xF;
      // The last digit is always written, so a zero piece gives "0".
      if (leading && digit == 0 && shift != 0) continue;
      leading = false;
      out.push_back(kHex[digit]);
    }
    if (i != 7) out.push_back(':');
  }
  out.push_back(']');
}

}  // namespace

HostStatus parse_ipv6_into(std::string_view input, std::string& out) {
  const auto address = parse_ipv6(input);
  if (!address) return std::unexpected(address.error());
  append_ipv6(out, *address);
  return {};
}

}  // namespace platform::url_detail
