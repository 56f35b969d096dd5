/*
 * Checks that platform::new_uuid_v4 returns a 36-character lower-case hex string with hyphens at
 * 8, 13, 18 and 23 and version digit 4, and that 1000 calls give no repeats.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/uuid.h"

namespace {

TEST(Uuid, IsLowerCaseHyphenatedVersion4WithRfcVariant) {
  for (int i = 0; i < 100; ++i) {
    const std::string id = platform::new_uuid_v4();
    ASSERT_EQ(id.size(), 36U) << id;
    for (size_t at = 0; at < id.size(); ++at) {
      if (at == 8 || at == 13 || at == 18 || at == 23) {
        EXPECT_EQ(id[at], '-') << id;
      } else {
        EXPECT_TRUE((id[at] >= '0' && id[at] <= '9') || (id[at] >= 'a' && id[at] <= 'f')) << id;
      }
    }
    EXPECT_EQ(id[14], '4') << id;
    // The variant bits 10xx allow only 8, 9, a or b at this position.
    EXPECT_NE(std::string_view("89ab").find(id[19]), std::string_view::npos) << id;
  }
}

TEST(Uuid, CallsGiveDifferentValues) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) seen.insert(platform::new_uuid_v4());
  EXPECT_EQ(seen.size(), 1000U);
}

}  // namespace
