/*
 * Maps a path to a MIME type by the extension of its last component, falling back to
 * application/octet-stream.
 */
#include "platform/content_type.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace platform {
namespace {

// Must stay sorted by extension and match the count of 22, because lookup is a binary search.
constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kTypes{{
    {"css", "text/css"},
    {"gif", "image/gif"},
    {"htm", "text/html"},
    {"html", "text/html"},
    {"ico", "image/vnd.microsoft.icon"},
    {"jpeg", "image/jpeg"},
    {"jpg", "image/jpeg"},
    {"js", "text/javascript"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"mjs", "text/javascript"},
    {"otf", "font/otf"},
    {"pdf", "application/pdf"},
    {"png", "image/png"},
    {"svg", "image/svg+xml"},
    {"ttf", "font/ttf"},
    {"txt", "text/plain"},
    {"wasm", "application/wasm"},
    {"webmanifest", "application/manifest+json"},
    {"webp", "image/webp"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
}};

}  // namespace

std::string_view content_type_for(std::string_view path) {
  constexpr std::string_view kUnknown = "application/octet-stream";
  // With no slash, npos + 1 wraps to 0 and the whole path is the name.
  std::string_view name = path.substr(path.find_last_of('/') + 1);
  size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return kUnknown;
  // Only the last dot counts: "a/B.Tar.GZ" gives "gz", which is unknown. "x/.js" gives "js", and
  // "a." gives an empty extension that matches nothing.
  std::string ext(name.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  auto it =
      std::lower_bound(kTypes.begin(), kTypes.end(), ext,
                       [](const auto& entry, const std::string& e) { return entry.first < e; });
  // Lower_bound finds the first entry not below ext, so an exact comparison is still needed; "CSS"
  // lowercased to "css" gives text/css.
  return it != kTypes.end() && it->first == ext ? it->second : kUnknown;
}

}  // namespace platform
