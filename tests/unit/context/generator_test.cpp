// The generator on a description with awkward window numbers and a capability whose one
// permission grants no command.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/context.h"

namespace {

// The context is created once, on first use, and shared by every test in this file.
const platform::Context& context() {
  static const platform::Context c = create_application_context();
  return c;
}

// Exact equality on doubles is meant: each value must come back unchanged, including the largest
// finite double, the smallest subnormal, 2^53 and negative zero.
TEST(ContextGenerator, WindowNumbersReadBackExactly) {
  ASSERT_EQ(context().config.app.windows.size(), 1u);
  const auto& w = context().config.app.windows[0];
  EXPECT_EQ(w.x, 100.1234567);
  ASSERT_TRUE(w.y);
  EXPECT_EQ(*w.y, 0.0);
  // == cannot tell -0.0 from 0.0, so the sign bit is checked separately.
  EXPECT_TRUE(std::signbit(*w.y));
  EXPECT_EQ(w.width, 0.30000000000000004);
  EXPECT_EQ(w.height, 1.7976931348623157e308);
  EXPECT_EQ(w.min_width, 1e-7);
  EXPECT_EQ(w.min_height, 5e-324);
  EXPECT_EQ(w.max_width, 9007199254740992.0);
  EXPECT_EQ(w.max_height, 2.5e-308);
}

TEST(ContextGenerator, CapabilityThatGrantsNothingRefusesEveryCall) {
  const auto& authority = *context().authority;
  EXPECT_TRUE(authority.resolution().allowed.empty());
  EXPECT_TRUE(authority.resolution().denied.empty());
  ASSERT_TRUE(authority.global_scope("opener"));  // what the permission does carry
  const platform::acl::CallOrigin local{true, ""};
  const platform::acl::CallOrigin remote{false, "https://desk.korvane.example/app"};
  for (const char* key : {"plugin:event|listen", "plugin:app|version", "plugin:opener|open_url"}) {
    for (const auto& origin : {local, remote}) {
      // With an empty allowed set, every plugin command is refused with the same message for both
      // origins.
      const auto access = authority.resolve_access(key, "main", "main", origin);
      ASSERT_FALSE(access) << key;
      EXPECT_EQ(access.error(), std::string("Command ") + key + " not allowed by ACL");
    }
  }
  // The application's own command is judged by the capability's origins alone.
  EXPECT_TRUE(authority.resolve_access("set_current_url", "main", "main", local));
  EXPECT_TRUE(authority.resolve_access("set_current_url", "main", "main", remote));
  // A remote origin the capability does not list is refused.
  EXPECT_FALSE(authority.resolve_access("set_current_url", "main", "main",
                                        {false, "https://elsewhere.example/"}));
}

}  // namespace
