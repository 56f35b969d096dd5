// The glob matcher: matching never fails on any input, and on valid UTF-8 it keeps the
// laws of stars and escapes.
// Input: the pattern, then the text on the following lines.
#include <string>

#include "fuzz_input.h"
#include "platform/glob.h"

using kv_fuzz::check;
using platform::Glob;

namespace {

std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

bool matches(const std::string& pattern, std::string_view text) {
  auto glob = Glob::compile(pattern);
  check(glob.has_value(), "a pattern made of a valid one compiles");
  return glob->matches(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = kv_fuzz::split_lines(data, size, 2);
  std::string_view pattern = parts[0];
  std::string_view text = parts[1];
  auto glob = Glob::compile(pattern);
  bool matched = glob && glob->matches(text);
  if (!kv_fuzz::is_valid_utf8(pattern) || !kv_fuzz::is_valid_utf8(text)) return 0;
  check(matches(escaped(text), text), "an escaped text matches itself");
  size_t half = text.size() / 2;
  while (half < text.size() && (static_cast<unsigned char>(text[half]) & 0xC0) == 0x80) ++half;
  check(matches("*" + escaped(text.substr(half)), text), "a star takes any prefix");
  if (!matched) return 0;
  std::string p(pattern);
  check(matches(p + "*", std::string(text) + "tail"), "a trailing star takes any suffix");
  check(matches("*" + p, "head" + std::string(text)), "a leading star takes any prefix");
  check(matches(p + "*" + p, std::string(text) + "mid" + std::string(text)),
        "a star between two matches");
  return 0;
}
