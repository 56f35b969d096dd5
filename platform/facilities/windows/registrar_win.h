#pragma once
// The Windows form of the scheme registration, under HKEY_CURRENT_USER\Software\Classes:
// the text conversions it needs. register_scheme() and is_registered() of
// deep_link_registrar.h are defined for Windows in registrar_win.cpp.

#include <string>
#include <string_view>

namespace platform::deep_link::windows {

// UTF-8 to UTF-16; an invalid sequence becomes U+FFFD.
std::wstring utf16(std::string_view utf8);

// `path` without a leading extended-length prefix where the rest allows it: "\\?\C:\..."
// as "C:\..." and "\\?\UNC\server\share\..." as "\\server\share\...", when the result is
// a plain path (no "." or ".." part, no reserved device name, no part ending in "." or
// " ", no character that such paths forbid) of fewer than 260 characters. Anything else
// is returned unchanged.
std::wstring without_extended_prefix(std::wstring_view path);

}  // namespace platform::deep_link::windows
