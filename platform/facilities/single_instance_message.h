#pragma once
// The message a second launch sends to the running instance: its argument list and
// working directory, as a length-prefixed JSON object.

#include <linux/limits.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::single_instance {

// The most bytes of arguments (and environment) that Linux lets execve take: three quarters
// of the 8 MiB stack it assumes at most. This binds every sender, whatever its stack limit,
// so it is not the receiver's own sysconf(_SC_ARG_MAX).
inline constexpr size_t kMaxArgumentBytes = size_t{6} << 20;
// The longest working directory that getcwd reports.
inline constexpr size_t kMaxCwdBytes = PATH_MAX;
// JSON writes a byte as at most six ("\u001f") and an argument's terminating NUL as at most
// three ("",); the rest is the object's fixed frame.
inline constexpr size_t kMaxMessageSize = 6 * (kMaxArgumentBytes + kMaxCwdBytes) + 64;

struct Launch {
  std::vector<std::string> args;  // program path first
  std::string cwd;
};

// Four bytes of big-endian length, then the JSON text. Bytes that are not UTF-8 become
// U+FFFD.
std::string encode(const Launch& launch);
// The launch in a JSON text, or none when it is malformed.
std::optional<Launch> decode(std::string_view json);

}  // namespace platform::single_instance
