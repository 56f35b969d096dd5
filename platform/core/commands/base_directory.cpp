/*
 * Resolves the page interface's base-directory numbers to Linux paths the XDG way. An absolute
 * environment variable wins; otherwise a default below the home folder is used. User folders such
 * as music or documents are read from user-dirs.dirs, and app folders join a base folder with the
 * identifier.
 */
#include "base_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "platform/process.h"

namespace platform {
namespace {

Error unknown_path() { return Error{"unknown path"}; }

// An environment variable that holds an absolute path (relative values are ignored).
std::optional<std::string> env_path(const char* name) {
  const char* value = std::getenv(name);
  if (!value || value[0] != '/') return std::nullopt;
  return std::string(value);
}

std::optional<std::string> home() {
  if (auto h = env_path("HOME")) return h;
  // HOME counts only when absolute; otherwise the password-database entry of the real user is
  // used.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return std::string(pw->pw_dir);
  return std::nullopt;
}

Result<std::string> xdg(const char* variable, std::string_view fallback_below_home) {
  if (auto value = env_path(variable)) return *value;
  auto h = home();
  if (!h) return std::unexpected(unknown_path());
  // With XDG_CACHE_HOME unset and HOME=/home/u, xdg("XDG_CACHE_HOME", ".cache") gives
  // /home/u/.cache.
  return *h + "/" + std::string(fallback_below_home);
}

// A folder of $XDG_CONFIG_HOME/user-dirs.dirs, such as XDG_MUSIC_DIR="$HOME/Music".
Result<std::string> user_dir(const std::string& key) {
  auto config = xdg("XDG_CONFIG_HOME", ".config");
  auto h = home();
  if (!config || !h) return std::unexpected(unknown_path());
  std::ifstream file(*config + "/user-dirs.dirs");
  std::string line;
  const std::string prefix = key + "=\"";
  while (std::getline(file, line)) {
    if (!line.starts_with(prefix) || !line.ends_with('"')) continue;
    std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    // Only a leading $HOME is expanded, so XDG_MUSIC_DIR="$HOME/Music" becomes /home/u/Music. A
    // value still relative after that is skipped, and later lines are tried.
    if (value.starts_with("$HOME")) value = *h + value.substr(5);
    if (value.starts_with('/')) return value;
  }
  // Only the desktop has a default when no entry matches or the file cannot be read.
  if (key == "XDG_DESKTOP_DIR") return *h + "/Desktop";
  return std::unexpected(unknown_path());
}

Result<std::string> below(Result<std::string> base, std::string_view child) {
  if (!base) return base;
  return *base + "/" + std::string(child);
}

Result<std::string> folder(BaseDirectory directory, std::string_view identifier) {
  using enum BaseDirectory;
  switch (directory) {
    case Audio:
      return user_dir("XDG_MUSIC_DIR");
    case Cache:
      return xdg("XDG_CACHE_HOME", ".cache");
    case Config:
      return xdg("XDG_CONFIG_HOME", ".config");
    case Data:
    case LocalData:
      return xdg("XDG_DATA_HOME", ".local/share");
    case Document:
      return user_dir("XDG_DOCUMENTS_DIR");
    case Download:
      return user_dir("XDG_DOWNLOAD_DIR");
    case Picture:
      return user_dir("XDG_PICTURES_DIR");
    case Public:
      return user_dir("XDG_PUBLICSHARE_DIR");
    case Video:
      return user_dir("XDG_VIDEOS_DIR");
    case Resource:
      return current_exe().parent_path().string();
    case Temp:
      // TMPDIR is used only when absolute; otherwise /tmp.
      return env_path("TMPDIR").value_or("/tmp");
    case AppConfig:
      return below(folder(Config, identifier), identifier);
    case AppData:
    case AppLocalData:
      // AppData and AppLocalData give the same folder: the data home joined with the identifier.
      return below(folder(Data, identifier), identifier);
    case AppCache:
      return below(folder(Cache, identifier), identifier);
    case AppLog:
      // Logs sit under the app data folder, by default ~/.local/share/<identifier>/logs.
      return below(folder(AppData, identifier), "logs");
    case Desktop:
      return user_dir("XDG_DESKTOP_DIR");
    case Executable:
      return xdg("XDG_BIN_HOME", ".local/bin");
    case Font:
      return below(folder(Data, identifier), "fonts");
    case Home:
      if (auto h = home()) return *h;
      return std::unexpected(unknown_path());
    case Runtime:
      if (auto r = env_path("XDG_RUNTIME_DIR")) return *r;
      return std::unexpected(unknown_path());
    case Template:
      return user_dir("XDG_TEMPLATES_DIR");
  }
  // Reached only for numbers outside the enum, which base_directory already refuses.
  return std::unexpected(unknown_path());
}

}  // namespace

Result<std::string> base_directory(int64_t directory, std::string_view identifier) {
  // Checked against the first and last enumerators, so any number from 1 to 23 is accepted.
  if (directory < static_cast<int>(BaseDirectory::Audio) ||
      directory > static_cast<int>(BaseDirectory::Template)) {
    return std::unexpected(unknown_path());
  }
  return folder(static_cast<BaseDirectory>(directory), identifier);
}

}  // namespace platform
