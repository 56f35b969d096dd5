#pragma once
// The message a second launch sends to the running instance: its argument list and
// working directory, as a length-prefixed JSON object.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::single_instance {

inline constexpr size_t kMaxMessageSize = 1 << 20;

struct Launch {
  std::vector<std::string> args;  // program path first
  std::string cwd;
};

// Four bytes of big-endian length, then the JSON text.
std::string encode(const Launch& launch);
// The launch in a JSON text, or none when it is malformed.
std::optional<Launch> decode(std::string_view json);

}  // namespace platform::single_instance
