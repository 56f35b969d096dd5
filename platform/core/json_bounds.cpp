/*
 * Guards JSON against excessive nesting both before and after parsing. A scan of the raw text
 * rejects a call body before the parser sees it. json_too_deep checks an already built value
 * iteratively, with an explicit stack rather than recursion.
 */
#include "platform/json_bounds.h"

#include <vector>

namespace platform {

bool json_text_too_deep(std::string_view text) {
  size_t depth = 0;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      if (c == '\\') {
        // Skipping the escaped character keeps an escaped quote from ending the string.
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

bool json_too_deep(const Json& value) {
  // Containers still to visit, with their depth.
  std::vector<std::pair<const Json*, size_t>> pending{{&value, 1}};
  while (!pending.empty()) {
    auto [node, depth] = pending.back();
    pending.pop_back();
    if (!node->is_structured()) continue;
    // Only containers count. The top-level array or object is depth 1, and scalars are skipped.
    if (depth > kMaxJsonDepth) return true;
    for (const auto& child : *node) {
      if (child.is_structured()) pending.emplace_back(&child, depth + 1);
    }
  }
  return false;
}

std::expected<Json, std::string> parse_call_json(std::span<const uint8_t> text) {
  std::string_view chars(reinterpret_cast<const char*>(text.data()), text.size());
  if (json_text_too_deep(chars)) return std::unexpected(std::string(kJsonTooDeep));
  try {
    return Json::parse(chars);
  } catch (const Json::exception& error) {  // malformed text, or a number out of range
    return std::unexpected(std::string("the call's body is no JSON: ") + error.what());
  }
}

}  // namespace platform
