#include <gtest/gtest.h>

#include "app_context.h"

namespace {

using platform::acl::Scope;
using platform::acl::url_allowed_by_scope;

TEST(OpenerScope, DefaultUrls) {
  const Scope& scope = *acl_test::authority().global_scope("opener");
  const std::pair<const char*, bool> cases[] = {
      {"mailto:someone@korvane.example", true},
      {"tel:+4930123456", true},
      {"http://example.com/a/b?c#d", true},
      {"https://example.com/deep/path/", true},
      {"https://", true},
      {"file:///etc/passwd", false},
      {"HTTPS://example.com/", false},
      {"Mailto:someone@korvane.example", false},
      {"javascript:alert(1)", false},
      {" https://example.com/", false},
      {"ftp://example.com/", false},
      {"", false},
  };
  for (const auto& [url, allowed] : cases)
    EXPECT_EQ(url_allowed_by_scope(scope, url), allowed) << url;
}

TEST(OpenerScope, DenyValuesWin) {
  // The deny list holds a blocked pattern and a plain string; the string must not stop the pattern
  // from matching. An empty Scope allows nothing.
  Scope scope{{{{"url", "https://*"}}}, {{{"url", "https://blocked.example/*"}}, "not an object"}};
  EXPECT_TRUE(url_allowed_by_scope(scope, "https://open.example/x"));
  EXPECT_FALSE(url_allowed_by_scope(scope, "https://blocked.example/x"));
  EXPECT_FALSE(url_allowed_by_scope(Scope{}, "https://open.example/x"));
}

}  // namespace
