#pragma once
// Media types of served files, by extension.

#include <string_view>

namespace platform {

// The media type for `path` by its extension (any case); "application/octet-stream" if unknown.
std::string_view content_type_for(std::string_view path);

}  // namespace platform
