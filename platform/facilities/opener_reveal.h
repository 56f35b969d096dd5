#pragma once
// Shows a file or folder selected in the desktop's file manager.

#include <filesystem>
#include <string_view>

#include "opener_launch.h"
#include "platform/error.h"

namespace platform {

// An item to reveal and the folder that holds it.
struct RevealItem {
  std::filesystem::path item;
  std::filesystem::path folder;
};

// Checks the path a page gave: absolute, free of control characters (NUL included), naming
// a file or folder that exists, held by a folder.
Result<RevealItem> reveal_item(std::string_view text);

// Asks the file manager over D-Bus (org.freedesktop.FileManager1.ShowItems); when no file
// manager answers, opens the holding folder (never the item itself) with the default
// handler. Tells `started` once. Blocks: run it on a LaunchQueue worker.
void reveal_in_file_manager(const RevealItem& item, const LaunchStarted& started);

}  // namespace platform
