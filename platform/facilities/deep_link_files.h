#pragma once
// The files of the freedesktop registration: base folders, reading, atomic replacement.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace platform::deep_link {

// $XDG_DATA_HOME, else ~/.local/share (a relative setting is ignored).
Result<std::filesystem::path> data_home();
// $XDG_CONFIG_HOME, else ~/.config.
Result<std::filesystem::path> config_home();
// The file's content; empty when it does not exist.
Result<std::string> read_file(const std::filesystem::path& path);
// Replaces the file that `path` resolves to: writes a temporary file in its folder (created
// if missing), then renames it over the file, so readers see the old content or the new
// one. A symbolic link stays in place; the file keeps its mode (new ones get 0644) and, as
// far as the process may, its owner.
Result<void> write_file_atomically(const std::filesystem::path& path, std::string_view content);

}  // namespace platform::deep_link
