/*
 * Encodes and decodes the launch message: a four-byte big-endian length followed by a compact JSON
 * object with "args" and "cwd".
 */
#include "single_instance_message.h"

#include "platform/json.h"
#include "platform/json_bounds.h"

namespace platform::single_instance {

std::string encode(const Launch& launch) {
  std::string body = Json{{"args", launch.args}, {"cwd", launch.cwd}}.dump(
      -1, ' ', false, Json::error_handler_t::replace);
  uint32_t n = static_cast<uint32_t>(body.size());
  // Example: a 300-byte body gives the head bytes 00 00 01 2C.
  std::string out{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                  static_cast<char>(n)};
  return out + body;
}

std::optional<Launch> decode(std::string_view json) {
  // Argument lists are flat; deeper text would only make the parser recurse.
  if (json_text_too_deep(json)) return std::nullopt;
  // With exceptions off, a parse error gives a discarded value. That value is not an object, so it
  // is refused.
  Json value = Json::parse(json, nullptr, false);
  if (!value.is_object()) return std::nullopt;
  auto args = value.find("args");
  auto cwd = value.find("cwd");
  if (args == value.end() || !args->is_array() || cwd == value.end() || !cwd->is_string()) {
    return std::nullopt;
  }
  Launch launch;
  for (const auto& arg : *args) {
    // One non-string argument refuses the whole launch. Other members of the object are ignored.
    if (!arg.is_string()) return std::nullopt;
    launch.args.push_back(arg.get<std::string>());
  }
  launch.cwd = cwd->get<std::string>();
  return launch;
}

}  // namespace platform::single_instance
