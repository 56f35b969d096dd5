/*
 * Checks extension-based MIME lookup. Extensions match regardless of case, a dot inside a
 * directory name is not an extension, and unknown, missing or empty extensions give
 * "application/octet-stream".
 */
#include "platform/content_type.h"

#include <gtest/gtest.h>

namespace {

TEST(ContentType, ByExtension) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"/bootstrap.html", "text/html"},
      {"/css/site.CSS", "text/css"},
      {"/app.min.js", "text/javascript"},
      {"/icons/logo.svg", "image/svg+xml"},
      {"/fonts/a.woff2", "font/woff2"},
      {"/data.json", "application/json"},
      {"/README", "application/octet-stream"},
      {"/v1.2/README", "application/octet-stream"},
      {"/archive.xyz", "application/octet-stream"},
      {"/trailing.", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(platform::content_type_for(path), type) << path;
}

}  // namespace
