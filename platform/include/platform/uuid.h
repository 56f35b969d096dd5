#pragma once
// Random (version 4) UUIDs.

#include <string>

namespace platform {

// A new version-4 UUID from the system's random source, e.g.
// "1b4e28ba-2fa1-41d2-883f-0016d3cca427" (36 lower-case characters).
std::string new_uuid_v4();

}  // namespace platform
