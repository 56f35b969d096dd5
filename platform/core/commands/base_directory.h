#pragma once
// The well-known folders that pages ask for by number, found the XDG way.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace platform {

// The numbers are the page interface's BaseDirectory values.
enum class BaseDirectory {
  Audio = 1,
  Cache,
  Config,
  Data,
  LocalData,
  Document,
  Download,
  Picture,
  Public,
  Video,
  Resource,
  Temp,
  AppConfig,
  AppData,
  AppLocalData,
  AppCache,
  AppLog,
  Desktop,
  Executable,
  Font,
  Home,
  Runtime,
  Template,
};

// The folder's path; app folders are the base folder joined with `identifier`.
// Fails with "unknown path" when the folder is not set up for this user.
Result<std::string> base_directory(int64_t directory, std::string_view identifier);

}  // namespace platform
