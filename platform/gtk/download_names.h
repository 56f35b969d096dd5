#pragma once
// Where downloads go and under which name: the user's download folder, a file name made
// safe, and a move into the folder that never replaces a file.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace platform::gtk {

// The user's download folder as `xdg-user-dir DOWNLOAD` answers it: XDG_DOWNLOAD_DIR from
// user-dirs.dirs (in XDG_CONFIG_HOME, else ~/.config), else from the environment. When
// neither names an absolute folder, or it names the home folder itself (the way to turn
// the folder off), ~/Downloads.
std::filesystem::path download_folder();

// The server's suggested name as a plain file name: its last "/" component without
// control characters, at most kMaxNameBytes long; "download" when nothing usable is left.
std::string safe_file_name(std::string_view suggested);
inline constexpr size_t kMaxNameBytes = 200;

// Moves `file` into `folder` as `name`, or else as "stem (1).ext", "stem (2).ext", ...,
// whichever does not exist yet; an existing file is never replaced. The path it got.
Result<std::filesystem::path> move_to_free_name(const std::filesystem::path& file,
                                                const std::filesystem::path& folder,
                                                const std::string& name);

}  // namespace platform::gtk
