#pragma once
// Helpers for writing C++ source text.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace contextgen {

// A C++ string literal holding exactly `text` (any bytes).
std::string cpp_string(std::string_view text);
// A braced list of unsigned byte values, wrapped at a fixed width.
std::string cpp_bytes(std::span<const uint8_t> bytes);
// A C++ floating-point literal that reads back as exactly `value` (finite).
std::string cpp_double(double value);
// "std::optional<std::string>(...)" or "std::nullopt".
std::string cpp_optional_string(const std::string* text);

}  // namespace contextgen
