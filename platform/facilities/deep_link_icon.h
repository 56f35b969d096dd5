#pragma once
// The program's icon in the current user's icon theme folder, for the desktop entry's Icon.

#include <filesystem>
#include <string_view>

#include "platform/error.h"
#include "platform/image.h"

namespace platform::deep_link {

// Writes `icon` as "<data home>/icons/hicolor/<size>/apps/<name>.png" unless that file
// already holds it, or an installation beside the executable `exe` ("../share/icons")
// provides the icon.
Result<void> install_icon(std::string_view name, const Image& icon,
                          const std::filesystem::path& exe);

}  // namespace platform::deep_link
