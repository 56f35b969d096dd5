#pragma once
// The freedesktop desktop entry that makes this program the handler of a URL scheme.

#include <string>
#include <string_view>

#include "deep_link_registrar.h"

namespace platform::deep_link {

// "x-scheme-handler/" followed by the scheme.
std::string scheme_mime_type(std::string_view scheme);
// "<identifier>-<scheme>.desktop", every character outside [A-Za-z0-9._-] as "_".
std::string desktop_file_name(std::string_view scheme, std::string_view identifier);
// The name of the program's icon in the icon theme: the identifier, every character outside
// [A-Za-z0-9._-] as "_".
std::string icon_name(std::string_view identifier);
// The Exec value, escaped for the file, that runs `exe` with the link as its one argument.
std::string exec_value(std::string_view exe);
// The whole desktop entry.
std::string desktop_entry_text(std::string_view scheme, const SchemeHandler& handler);

}  // namespace platform::deep_link
