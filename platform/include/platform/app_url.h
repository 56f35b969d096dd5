#pragma once
// The embedded-asset scheme: where app pages are served, and what counts as local content.

#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view kAssetScheme = "app";
inline constexpr std::string_view kAssetOrigin = "app://localhost";

// "app://localhost/" followed by the page's path ("bootstrap.html").
std::string app_page_url(std::string_view path);

// The asset key ("/" + path) that an address of the asset scheme names, or empty.
std::string asset_key_of(std::string_view url);

}  // namespace platform
