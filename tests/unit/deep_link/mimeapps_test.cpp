// Editing the user's mimeapps.list: only our default entry changes.
#include "mimeapps.h"

#include <gtest/gtest.h>

namespace platform::deep_link {
namespace {

// The MIME type under which the korvane scheme's default handler is stored.
constexpr std::string_view kMime = "x-scheme-handler/korvane";

// In an empty file, the defaults section is created. If the section is missing, it is appended
// after a blank line. A new key goes after the section's last non-blank line, before the next
// section. An existing key is replaced even with spaces around '=', and its trailing ';' is
// dropped. Commented keys, keys in other sections and longer keys such as korvane2 are left alone.
// A missing final newline is added. The rewritten line ends in "\n" even among CRLF lines.
TEST(MimeApps, SetsTheDefaultAndKeepsEveryOtherLine) {
  struct Case {
    std::string_view name, before, after;
  };
  const Case cases[] = {
      {"empty", "", "[Default Applications]\nx-scheme-handler/korvane=us.desktop\n"},
      {"no defaults section", "[Added Associations]\na/b=c.desktop;\n",
       "[Added Associations]\na/b=c.desktop;\n\n"
       "[Default Applications]\nx-scheme-handler/korvane=us.desktop\n"},
      {"added at the end of the section",
       "[Default Applications]\ntext/html=f.desktop\n# note\n\n[Other]\nx=y\n",
       "[Default Applications]\ntext/html=f.desktop\n# note\n"
       "x-scheme-handler/korvane=us.desktop\n\n[Other]\nx=y\n"},
      {"old entry replaced, spaces around '='",
       "[Default Applications]\nx-scheme-handler/korvane = old.desktop;\nb/c=d.desktop\n",
       "[Default Applications]\nx-scheme-handler/korvane=us.desktop\nb/c=d.desktop\n"},
      {"other sections and commented entries untouched",
       "[Added Associations]\nx-scheme-handler/korvane=old.desktop;\n[Default Applications]\n"
       "#x-scheme-handler/korvane=old.desktop\n",
       "[Added Associations]\nx-scheme-handler/korvane=old.desktop;\n[Default Applications]\n"
       "#x-scheme-handler/korvane=old.desktop\nx-scheme-handler/korvane=us.desktop\n"},
      {"longer key is another type", "[Default Applications]\nx-scheme-handler/korvane2=z.desktop",
       "[Default Applications]\nx-scheme-handler/korvane2=z.desktop\n"
       "x-scheme-handler/korvane=us.desktop\n"},
      {"CRLF lines kept",
       "[Default Applications]\r\nx-scheme-handler/korvane=old.desktop\r\na=b\r\n",
       "[Default Applications]\r\nx-scheme-handler/korvane=us.desktop\na=b\r\n"},
  };
  for (const auto& c : cases) {
    std::string after = with_default_handler(c.before, kMime, "us.desktop");
    EXPECT_EQ(after, c.after) << c.name;
    // Applying the same handler again returns the text unchanged.
    EXPECT_EQ(with_default_handler(after, kMime, "us.desktop"), after) << c.name << " (again)";
    EXPECT_EQ(default_handler(after, kMime), "us.desktop") << c.name;
  }
}

// The leading blank after '=' is dropped and the first ';'-separated entry is taken. Only [Default
// Applications] counts, so an Added Associations entry reads as none.
TEST(MimeApps, ReadsTheFirstDefaultOfTheType) {
  EXPECT_EQ(default_handler(
                "[Default Applications]\nx-scheme-handler/korvane= a.desktop;b.desktop;\n", kMime),
            "a.desktop");
  EXPECT_EQ(default_handler("[Added Associations]\nx-scheme-handler/korvane=a.desktop;\n", kMime),
            std::nullopt);
  EXPECT_EQ(default_handler("", kMime), std::nullopt);
}

}  // namespace
}  // namespace platform::deep_link
