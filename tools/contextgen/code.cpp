/*
 * Renders strings, byte arrays, doubles and optional strings as C++ source literals for the
 * generated code.
 */
#include "code.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace contextgen {

std::string cpp_string(std::string_view text) {
  std::string out = "\"";
  bool after_hex = false;
  for (unsigned char c : text) {
    // A hex escape has no length limit, so a hex digit right after one would be read as part of
    // it; that digit is escaped too, and bytes 0x01 then 'a' become "\x01\x61".
    bool hex_digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f && !(after_hex && hex_digit)) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
      after_hex = true;
      continue;
    }
    after_hex = false;
  }
  out += '"';
  return out;
}

std::string cpp_bytes(std::span<const uint8_t> bytes) {
  std::string out = "{";
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Starts a new line every 20 values.
    if (i % 20 == 0) out += "\n    ";
    out += std::to_string(bytes[i]);
    out += ',';
  }
  out += "\n}";
  return out;
}

std::string cpp_double(double value) {
  if (!std::isfinite(value)) throw std::runtime_error("a window field holds no finite number");
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) throw std::runtime_error("cannot write a number");
  std::string out(buf, end);
  // to_chars gives the shortest form that reads back exactly, so 1.0 comes out as "1", which would
  // be an integer literal; ".0" makes it "1.0", while "1e+20" is kept as it is.
  if (out.find_first_of(".e") == std::string::npos) out += ".0";
  return out;
}

std::string cpp_optional_string(const std::string* text) {
  return text ? "std::optional<std::string>(" + cpp_string(*text) + ")" : "std::nullopt";
}

}  // namespace contextgen
