// The message of a second launch. The decoder takes any text without failing, and a launch
// it reads is encoded and read back unchanged. Any launch, whatever bytes its arguments
// hold, encodes to a message that decodes; one in UTF-8 reads back unchanged.
// Input: the JSON text of a message (without its length prefix); the same bytes are also
// a launch, one argument a line and the working directory last.
#include <optional>
#include <string>

#include "fuzz_input.h"
#include "single_instance_message.h"

using kv_fuzz::check;
namespace si = platform::single_instance;

namespace {

// The launch that `message` (length prefix and JSON text) carries.
std::optional<si::Launch> read_message(const std::string& message) {
  check(message.size() >= 4, "a message has its length prefix");
  size_t length = (static_cast<size_t>(static_cast<unsigned char>(message[0])) << 24) |
                  (static_cast<size_t>(static_cast<unsigned char>(message[1])) << 16) |
                  (static_cast<size_t>(static_cast<unsigned char>(message[2])) << 8) |
                  static_cast<size_t>(static_cast<unsigned char>(message[3]));
  check(length == message.size() - 4, "the prefix is the body's length");
  return si::decode(std::string_view(message).substr(4));
}

bool same(const si::Launch& a, const si::Launch& b) { return a.args == b.args && a.cwd == b.cwd; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > si::kMaxMessageSize) return 0;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto launch = si::decode(text)) {
    auto again = read_message(si::encode(*launch));
    check(again && same(*again, *launch), "a decoded launch reads back unchanged");
  }

  si::Launch launch;
  for (size_t end; (end = text.find('\n')) != std::string_view::npos; text.remove_prefix(end + 1)) {
    launch.args.emplace_back(text.substr(0, end));
  }
  launch.cwd = text;
  auto again = read_message(si::encode(launch));
  check(again.has_value(), "an encoded launch decodes");
  bool utf8 = kv_fuzz::is_valid_utf8(launch.cwd);
  for (const auto& arg : launch.args) utf8 = utf8 && kv_fuzz::is_valid_utf8(arg);
  if (utf8) check(same(*again, launch), "a launch in UTF-8 reads back unchanged");
  return 0;
}
