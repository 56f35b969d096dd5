#pragma once
// The user's mimeapps.list: default handlers by MIME type, in "[Default Applications]".

#include <optional>
#include <string>
#include <string_view>

namespace platform::deep_link {

// `list` with `desktop_file` as the default handler of `mime`; every other line is kept.
std::string with_default_handler(std::string_view list, std::string_view mime,
                                 std::string_view desktop_file);
// The first desktop file that `list` names as the default handler of `mime`.
std::optional<std::string> default_handler(std::string_view list, std::string_view mime);

}  // namespace platform::deep_link
