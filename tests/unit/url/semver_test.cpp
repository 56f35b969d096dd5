/*
 * Tests platform::Version. Text is parsed into three 64-bit numbers plus pre-release and build
 * strings, and to_string must give back exactly the input. Rejected text carries a message naming
 * the character or the part where parsing stopped. Ordering follows precedence, where build
 * metadata counts for == but not for <=>.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/semver.h"

namespace {

using platform::Version;

TEST(Semver, ParsesValidVersionsAndPrintsThemBack) {
  struct Case {
    const char* text;
    uint64_t major, minor, patch;
    const char* pre;
    const char* build;
  };
  // Hyphens are identifier characters ("x-y-z.--"), leading zeros are allowed in alphanumeric
  // pre-release ids ("0A") and in build metadata ("001"), and UINT64_MAX is the largest major
  // accepted.
  const Case cases[] = {
      {"0.0.0", 0, 0, 0, "", ""},
      {"1.2.3", 1, 2, 3, "", ""},
      {"10.20.30-alpha.1", 10, 20, 30, "alpha.1", ""},
      {"1.0.0-0.3.7", 1, 0, 0, "0.3.7", ""},
      {"1.0.0-x-y-z.--", 1, 0, 0, "x-y-z.--", ""},
      {"1.0.0+001.exp-sha.5114f85", 1, 0, 0, "", "001.exp-sha.5114f85"},
      {"1.0.0-rc.1+build.1", 1, 0, 0, "rc.1", "build.1"},
      {"1.0.0-0A.is.legal", 1, 0, 0, "0A.is.legal", ""},
      {"18446744073709551615.0.0", UINT64_MAX, 0, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto v = Version::parse(c.text);
    ASSERT_TRUE(v.has_value()) << v.error().message;
    EXPECT_EQ(v->major, c.major);
    EXPECT_EQ(v->minor, c.minor);
    EXPECT_EQ(v->patch, c.patch);
    EXPECT_EQ(v->pre, c.pre);
    EXPECT_EQ(v->build, c.build);
    // Round trip: printing gives back the parsed text byte for byte.
    EXPECT_EQ(v->to_string(), c.text);
  }
}

TEST(Semver, RejectsInvalidVersionsWithAReadableReason) {
  // A numeric pre-release id with a leading zero ("01") is rejected while "0A" above is accepted;
  // 18446744073709551616 is UINT64_MAX + 1; a non-ASCII byte is named in hex.
  const std::pair<const char*, const char*> cases[] = {
      {"", "empty string, expected a semantic version"},
      {"1", "unexpected end of input while parsing major version number"},
      {"1.0", "unexpected end of input while parsing minor version number"},
      {"1.0.", "unexpected end of input while parsing patch version number"},
      {"v1.0.0", "unexpected character 'v' while parsing major version number"},
      {" 1.0.0", "unexpected character ' ' while parsing major version number"},
      {"1.0.0 ", "unexpected character ' ' after patch version number"},
      {"1.0.0.0", "unexpected character '.' after patch version number"},
      {"01.0.0", "invalid leading zero in major version number"},
      {"1.00.0", "invalid leading zero in minor version number"},
      {"1.0.0-01", "invalid leading zero in pre-release version"},
      {"1.0.0-", "empty identifier in pre-release version"},
      {"1.0.0-a..b", "empty identifier in pre-release version"},
      {"1.0.0+", "empty identifier in build metadata"},
      {"1.0.0-a_b", "unexpected character '_' while parsing pre-release version"},
      {"1.0.0+a+b", "unexpected character '+' while parsing build metadata"},
      {"1.0.0-\xC3\xA9", "unexpected character byte 0xC3 while parsing pre-release version"},
      {"18446744073709551616.0.0", "value of major version number does not fit in 64 bits"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    const auto v = Version::parse(text);
    // If parsing wrongly succeeds, the message shows what it produced.
    ASSERT_FALSE(v.has_value()) << v->to_string();
    EXPECT_EQ(v.error().message, message);
  }
}

TEST(Semver, OrdersByPrecedence) {
  // A pre-release sorts below its release, a shorter id list below a longer one with the same
  // start, numeric ids compare as numbers (beta.2 < beta.11) and below alphanumeric ones (alpha.1
  // < alpha.beta), and 2.0.0 < 10.0.0.
  const std::vector<const char*> ascending = {
      "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta",
      "1.0.0-beta",  "1.0.0-beta.2",  "1.0.0-beta.11",
      "1.0.0-rc.1",  "1.0.0",         "1.0.1",
      "1.1.0",       "2.0.0",         "10.0.0",
  };
  // Only neighbours are compared, in both directions, so < and > are each checked on every step.
  for (size_t i = 0; i + 1 < ascending.size(); ++i) {
    const auto lower = Version::parse(ascending[i]);
    const auto higher = Version::parse(ascending[i + 1]);
    ASSERT_TRUE(lower && higher);
    EXPECT_LT(*lower, *higher) << ascending[i] << " < " << ascending[i + 1];
    EXPECT_GT(*higher, *lower) << ascending[i + 1] << " > " << ascending[i];
  }
}

TEST(Semver, BuildMetadataHasNoPrecedence) {
  const auto a = Version::parse("1.0.0-rc.1+build.1");
  const auto b = Version::parse("1.0.0-rc.1+build.2");
  ASSERT_TRUE(a && b);
  // Equal under <=> because build metadata is ignored there, yet != because equality compares the
  // build strings too.
  EXPECT_TRUE(std::is_eq(*a <=> *b));
  EXPECT_NE(*a, *b);
  EXPECT_EQ(*a, *Version::parse("1.0.0-rc.1+build.1"));
}

}  // namespace
