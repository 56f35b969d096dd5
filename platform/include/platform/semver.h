#pragma once
// Semantic Versioning 2.0.0 versions.

#include <compare>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace platform {

struct SemverError {
  std::string message;  // e.g. "unexpected end of input while parsing minor version number"
};

struct Version {
  uint64_t major = 0;
  uint64_t minor = 0;
  uint64_t patch = 0;
  std::string pre;    // pre-release identifiers without the leading '-', or empty
  std::string build;  // build metadata without the leading '+', or empty

  // Parses the whole of `text` strictly: no 'v' prefix, no spaces, no leading zeros.
  static std::expected<Version, SemverError> parse(std::string_view text);

  std::string to_string() const;

  // Precedence order; build metadata takes no part, so versions that differ only in it are
  // equivalent here while operator== still tells them apart.
  std::weak_ordering operator<=>(const Version& other) const;
  bool operator==(const Version& other) const = default;
};

}  // namespace platform
