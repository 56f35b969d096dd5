#pragma once
// Path rules of the URL parser: Windows drive letters, dot segments, shortening.

#include <string_view>

#include "url_record.h"

namespace platform::url_detail {

bool is_windows_drive_letter(std::string_view s);
bool is_normalized_windows_drive_letter(std::string_view s);
bool starts_with_windows_drive_letter(std::string_view s);
bool is_single_dot_segment(std::string_view s);
bool is_double_dot_segment(std::string_view s);

// The first segment of a serialised list path ("/a/b" -> "a").
std::string_view first_segment(std::string_view path);

// Removes the last path segment, except a file URL's lone drive letter.
void shorten_path(UrlRecord& url);

}  // namespace platform::url_detail
