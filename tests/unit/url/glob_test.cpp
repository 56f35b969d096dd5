/*
 * Checks platform::Glob. A pattern is compiled into a result that holds either a Glob or an error
 * with a byte position and a message, and a Glob is then matched against whole texts. The match
 * table covers literals, '*' crossing '/', '?' matching one UTF-8 code point, bracket classes with
 * ranges and with negation by '!' or '^', and backslash escapes. The last test makes sure many
 * stars do not blow up.
 */
#include "platform/glob.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using platform::Glob;

struct MatchCase {
  const char* pattern;
  const char* text;
  bool matches;
};

TEST(Glob, Matches) {
  const MatchCase cases[] = {
      {"", "", true},
      {"", "a", false},
      {"abc", "abc", true},
      {"abc", "abC", false},  // case is respected
      {"abc", "ab", false},
      {"*", "", true},
      {"*", "a/b/c", true},  // "*" crosses "/"
      {"/home/*/file", "/home/a/b/file", true},
      {"*.txt", "notes.txt", true},
      {"*.txt", "notes.txt.bak", false},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "abcbc", true},
      {"a*b*c", "acb", false},
      {"**", "x", true},
      {"?", "a", true},
      {"?", "", false},
      {"?", "ab", false},
      {"?", "\xC3\xA9", true},  // one code point, two bytes
      {"caf?", "caf\xC3\xA9", true},
      {"[abc]", "b", true},
      {"[abc]", "d", false},
      {"[a-c]x", "cx", true},
      {"[a-c]x", "dx", false},
      {"[!a-c]", "d", true},
      {"[!a-c]", "a", false},
      {"[^a-c]", "a", false},
      {"[]]", "]", true},  // "]" first is a member
      {"[!]]", "]", false},
      {"[a-]", "-", true},  // "-" last is a member
      {"[\\]]", "]", true},
      {"[\xC3\xA0-\xC3\xBF]", "\xC3\xA9", true},
      {"\\*", "*", true},
      {"\\*", "a", false},
      {"\\?\\[", "?[", true},
      {"a\\\\b", "a\\b", true},
  };
  for (const auto& c : cases) {
    const auto glob = Glob::compile(c.pattern);
    // ASSERT stops at the first pattern that fails to compile and prints its error.
    ASSERT_TRUE(glob) << c.pattern << ": " << glob.error().message;
    EXPECT_EQ(glob->matches(c.text), c.matches) << c.pattern << " ~ " << c.text;
  }
}

TEST(Glob, Errors) {
  using namespace std::string_view_literals;
  // The position is the byte offset of the cause: the '[' for "unclosed" ("ab[cd" gives 2), the
  // backslash for "dangling escape" ("abc\" gives 3), and the range's end for "reversed range"
  // ("[z-a]" gives 3).
  const struct {
    std::string_view pattern;
    size_t position;
    const char* message;
  } cases[] = {
      {"ab[cd", 2, "unclosed '['"},
      {"[", 0, "unclosed '['"},
      {"[]", 0, "unclosed '['"},
      {"[!", 0, "unclosed '['"},
      {"abc\\", 3, "dangling escape"},
      {"[a\\", 2, "dangling escape"},
      {"[z-a]", 3, "reversed range"},
      {"[A-\0]"sv, 3, "reversed range"},  // a NUL ends the range, not the pattern
  };
  for (const auto& c : cases) {
    const auto glob = Glob::compile(c.pattern);
    ASSERT_FALSE(glob) << c.pattern;
    EXPECT_EQ(glob.error().position, c.position) << c.pattern;
    EXPECT_EQ(glob.error().message, c.message) << c.pattern;
  }
}

// Many stars against a text that almost matches: the case where backtracking over every
// star would never finish.
TEST(Glob, ManyStars) {
  std::string pattern;
  // 40 "*a" pairs then "*b": against 5000 a's with no b, trying every split between the stars
  // would take far too long, so the match has to fail some other way.
  for (int i = 0; i < 40; ++i) pattern += "*a";
  pattern += "*b";
  const auto glob = Glob::compile(pattern);
  ASSERT_TRUE(glob);
  EXPECT_FALSE(glob->matches(std::string(5000, 'a')));
  EXPECT_TRUE(glob->matches(std::string(5000, 'a') + "b"));
}

}  // namespace
