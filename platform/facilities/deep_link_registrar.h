#pragma once
// Per-user registration of the program that opens the links of a URL scheme.

#include <optional>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/image.h"

namespace platform::deep_link {

// The program that handles a scheme; every text is UTF-8.
struct SchemeHandler {
  std::string identifier;                    // the application identifier
  std::string name;                          // the name shown for the program
  std::string exe;                           // the full path of its executable
  std::optional<Image> icon = std::nullopt;  // its icon, for desktops that show one
};

// Makes `handler` the current user's handler of `scheme`, writing every entry again.
Result<void> register_scheme(std::string_view scheme, const SchemeHandler& handler);
// True when the current user's entries for `scheme` name `handler`.
Result<bool> is_registered(std::string_view scheme, const SchemeHandler& handler);

}  // namespace platform::deep_link
