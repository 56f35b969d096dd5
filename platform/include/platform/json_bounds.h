#pragma once
// The bounds that every JSON payload from a page keeps. Copying and writing JSON recurse once
// per level of nesting, so a payload nested past the limit is refused before it is parsed
// into a tree (from text) or handed to any command (as a tree).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "platform/json.h"

namespace platform {

inline constexpr size_t kMaxJsonDepth = 128;
inline constexpr std::string_view kJsonTooDeep =
    "the call's JSON is nested more than 128 levels deep";

// True when the arrays and objects of the JSON text nest deeper than kMaxJsonDepth. Text
// that is no JSON may be judged either way; parsing refuses it.
bool json_text_too_deep(std::string_view text);
// The same for a tree, walked without recursion.
bool json_too_deep(const Json& value);

// The JSON value of a page call's body: refused with kJsonTooDeep when it nests too deeply,
// before a tree is built, or with a parse error's description.
std::expected<Json, std::string> parse_call_json(std::span<const uint8_t> text);

}  // namespace platform
