#pragma once
// Shows a file or folder selected in the desktop's file manager.

#include <filesystem>

#include "platform/error.h"

namespace platform {

// Asks the file manager over D-Bus (org.freedesktop.FileManager1.ShowItems); when no file
// manager answers, opens the item's parent folder instead. Blocks; call it off the main
// thread.
Result<void> reveal_in_file_manager(const std::filesystem::path& item);

}  // namespace platform
