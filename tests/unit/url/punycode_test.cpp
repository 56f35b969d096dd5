// Labels of any length become Punycode, as the URL Standard asks without DNS length checks.
#include "punycode.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/url.h"

namespace {

std::string repeat(const std::string& text, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += text;
  return out;
}

// ICU encodes labels up to 1,000 code points: the encoder here must agree with it there.
TEST(Punycode, AgreesWithIcu) {
  for (const std::string& label :
       {std::string("b\xC3\xBC"
                    "cher"),
        std::string("\xE4\xB8\xAD\xE6\x96\x87"),
        repeat("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", 200), repeat("\xC3\xA9", 1000)}) {
    const auto icu = platform::domain_to_ascii(label, false);
    ASSERT_TRUE(icu) << icu.error().message;
    EXPECT_EQ("xn--" + platform::url_detail::punycode_encode(label), *icu);
  }
}

TEST(Punycode, LabelsLongerThanIcuEncodes) {
  const auto host = platform::domain_to_ascii(repeat("\xC3\xA9", 1001), false);
  ASSERT_TRUE(host) << host.error().message;
  EXPECT_EQ(*host, "xn--9c" + std::string(1001, 'a'));
  const auto url = platform::Url::parse("http://" + repeat("\xC3\xA9", 1000) + "." +
                                        repeat("a\xE4\xB8\xAD", 3000) + "/");
  ASSERT_TRUE(url) << url.error().message;
  // The DNS length limits hold only when they are checked.
  EXPECT_FALSE(platform::domain_to_ascii(repeat("\xC3\xA9", 1001), true));
  // The labels still go through the mapping and its checks.
  EXPECT_FALSE(platform::domain_to_ascii(repeat("\xC3\xA9", 1001) + "\xE2\x80\x8D", false));
}

}  // namespace
