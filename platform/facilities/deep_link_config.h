#pragma once
// The deep-link facility's configuration.

#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/json.h"

namespace platform::deep_link {

// The desktop schemes of {"desktop": {"schemes": [...]}}, lower-cased, in order. A null
// configuration, or one without "desktop" or "schemes", has none.
Result<std::vector<std::string>> desktop_schemes(const Json& config);

}  // namespace platform::deep_link
