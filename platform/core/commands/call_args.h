#pragma once
// Reading the JSON arguments of a page call.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/page_call.h"

namespace platform {

// The error of a missing or malformed argument: "invalid argument `<key>` of <command>: ...".
Error argument_error(const PageCall& call, std::string_view key, std::string_view reason);

// The argument `key`; null when absent or when the payload is no JSON object.
const Json* argument(const PageCall& call, std::string_view key);

Result<std::string> string_argument(const PageCall& call, std::string_view key);
// Absent or null gives none.
Result<std::optional<std::string>> optional_string_argument(const PageCall& call,
                                                            std::string_view key);
Result<uint64_t> id_argument(const PageCall& call, std::string_view key);
Result<double> number_argument(const PageCall& call, std::string_view key);

// Window labels and event names: non-empty, of letters, digits, "-", "/", ":" and "_".
bool is_valid_name(std::string_view name);
inline constexpr std::string_view kNameRule =
    "names hold only letters, digits, `-`, `/`, `:` and `_`";

}  // namespace platform
