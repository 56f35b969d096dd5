/*
 * Runs every case of a shared JSON data file through UrlPattern, then checks chosen behaviours
 * directly. cases() reads and parses the file once, after rewriting lone surrogate escapes. For
 * each case, compile() turns the case's constructor arguments into a UrlPattern::compile call. The
 * test then compares each component's pattern string, using default_pattern when the case omits
 * it. It also checks that test() and exec() agree, and compares the echoed inputs and the groups
 * of each component. The later TESTs cover greedy wildcards, long inputs, a small thread stack,
 * bounded backtracking, ignore-case, the regexp dialect, NUL handling and error messages.
 */
#include "platform/urlpattern.h"

#include "platform/url.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <array>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

using nlohmann::json;
using platform::UrlPattern;
using platform::UrlPatternComponentMatch;
using platform::UrlPatternInit;
using platform::UrlPatternMatch;
using platform::UrlPatternOptions;

// Cases the C++ interface cannot express, keyed by index.
const std::map<int, const char*> kSkipped = {
    {213, "a dictionary input with a base URL: exec() takes a base only with a string"},
    {283, "a dictionary pattern with a base URL: compile() takes a base only with a string"},
};

// These names set the order of the per-component checks. They are also the JSON keys and the keys
// of the tables in pattern_of and match_of, so a name missing from those tables makes .at() throw.
constexpr std::array<const char*, 8> kComponents = {"protocol", "username", "password", "hostname",
                                                    "port",     "pathname", "search",   "hash"};

// Lone UTF-16 surrogates become U+FFFD, as a USVString argument does.
std::string replace_lone_surrogates(const std::string& text) {
  const auto surrogate_at = [&](size_t i, char first_lo, char first_hi) {
    // The length check stops reads past the end, which also makes the i + 6 lookahead below safe
    // near the end of the text.
    if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return false;
    const char a = static_cast<char>(std::tolower(text[i + 2]));
    const char b = static_cast<char>(std::tolower(text[i + 3]));
    return a == 'd' && b >= first_lo && b <= first_hi;
  };
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const bool high = surrogate_at(i, '8', 'b');
    const bool low = surrogate_at(i, 'c', 'f');
    if (high && surrogate_at(i + 6, 'c', 'f')) {
      out.append(text, i, 12);
      i += 12;
    } else if (high || low) {
      out += "\\uFFFD";
      i += 6;
    } else if (text[i] == '\\') {
      out.append(text, i, 2);
      i += 2;
    } else {
      out += text[i++];
    }
  }
  return out;
}

// The data is parsed on the first call into a function-local static, so suite registration and
// every test share one copy. An unreadable file yields empty text, and json::parse throws on empty
// text.
const json& cases() {
  static const json data = [] {
    std::ifstream in(std::string(WPT_DIR) + "/urlpatterntestdata.json");
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(replace_lone_surrogates(text.str()));
  }();
  return data;
}

// Each key present in the object is copied into its optional field. Absent keys stay nullopt, and
// a non-string value makes get<std::string>() throw.
UrlPatternInit to_init(const json& object) {
  UrlPatternInit init;
  const auto set = [&](const char* key, std::optional<std::string>& field) {
    if (object.contains(key)) field = object[key].get<std::string>();
  };
  set("protocol", init.protocol);
  set("username", init.username);
  set("password", init.password);
  set("hostname", init.hostname);
  set("port", init.port);
  set("pathname", init.pathname);
  set("search", init.search);
  set("hash", init.hash);
  set("baseURL", init.base_url);
  return init;
}

// Finds the accessor through a table of member-function pointers keyed by component name; an
// unknown name throws std::out_of_range from at().
const std::string& pattern_of(const UrlPattern& p, const std::string& component) {
  static const std::map<std::string, const std::string& (UrlPattern::*)() const> getters = {
      {"protocol", &UrlPattern::protocol}, {"username", &UrlPattern::username},
      {"password", &UrlPattern::password}, {"hostname", &UrlPattern::hostname},
      {"port", &UrlPattern::port},         {"pathname", &UrlPattern::pathname},
      {"search", &UrlPattern::search},     {"hash", &UrlPattern::hash}};
  return (p.*getters.at(component))();
}

// Same lookup as pattern_of, but through pointers to the data members of the match.
const UrlPatternComponentMatch& match_of(const UrlPatternMatch& m, const std::string& component) {
  static const std::map<std::string, UrlPatternComponentMatch UrlPatternMatch::*> members = {
      {"protocol", &UrlPatternMatch::protocol}, {"username", &UrlPatternMatch::username},
      {"password", &UrlPatternMatch::password}, {"hostname", &UrlPatternMatch::hostname},
      {"port", &UrlPatternMatch::port},         {"pathname", &UrlPatternMatch::pathname},
      {"search", &UrlPatternMatch::search},     {"hash", &UrlPatternMatch::hash}};
  return m.*members.at(component);
}

// The constructor arguments: a string or a dictionary, then a base URL and options.
std::expected<UrlPattern, platform::UrlPatternError> compile(const json& args) {
  // Reads the arguments the way the JavaScript constructor does; for example ["/foo",
  // {"ignoreCase": true}] compiles with no base URL and with ignore_case set.
  UrlPatternOptions options;
  std::optional<std::string> base;
  const json* options_arg = nullptr;
  // A string in the second position is always the base URL.
  if (args.size() > 1 && args[1].is_string()) {
    base = args[1].get<std::string>();
  } else if (args.size() > 2) {
    // With three arguments, the second sits in the base position even when it is not a string.
    // compile() only uses it when args[0] is a string.
    base = "[object Object]";  // what a dictionary in the base URL position becomes
  } else if (args.size() > 1) {
    // With exactly two arguments and a non-string second one, the second one is the options
    // dictionary.
    options_arg = &args[1];
  }
  // A third argument that is an object is the options, and it overrides any earlier choice.
  if (args.size() > 2 && args[2].is_object()) options_arg = &args[2];
  // Only ignoreCase is read from the options, and it defaults to false when absent.
  if (options_arg) options.ignore_case = options_arg->value("ignoreCase", false);
  // No arguments at all compile an empty dictionary, so every component gets its default.
  if (args.empty()) return UrlPattern::compile(UrlPatternInit{}, options);
  if (args[0].is_string()) return UrlPattern::compile(args[0].get<std::string>(), base, options);
  // The base chosen above is not used for a dictionary; its own baseURL key goes in through
  // to_init.
  return UrlPattern::compile(to_init(args[0]), options);
}

// True when the case lists the component under exactly_empty_components. Such a component expects
// the empty pattern and, after a match, no groups at all.
bool is_exactly_empty(const json& entry, const std::string& component) {
  if (!entry.contains("exactly_empty_components")) return false;
  for (const auto& c : entry["exactly_empty_components"]) {
    if (c == component) return true;
  }
  return false;
}

// The pattern string a component should have when the case does not say.
std::string default_pattern(const json& entry, const std::string& component) {
  // For each component, the components that come before it. If a dictionary names any of these, an
  // unnamed later component defaults to '*' instead of taking its value from the base URL.
  static const std::map<std::string, std::vector<std::string>> earlier = {
      {"protocol", {}},
      {"username", {}},
      {"password", {}},
      {"hostname", {"protocol"}},
      {"port", {"protocol", "hostname"}},
      {"pathname", {"protocol", "hostname", "port"}},
      {"search", {"protocol", "hostname", "port", "pathname"}},
      {"hash", {"protocol", "hostname", "port", "pathname", "search"}}};
  const json& args = entry["pattern"];
  const bool dictionary = !args.empty() && args[0].is_object();
  // This is checked first, so an exactly-empty component expects '' even when the dictionary gives
  // it a value.
  if (is_exactly_empty(entry, component)) return "";
  // A non-empty value in the dictionary is expected as written; an empty string falls through to
  // the rules below.
  if (dictionary && args[0].contains(component) && args[0][component] != "") {
    return args[0][component];
  }
  // For example, {pathname: '/a'} sets search and hash to '*' because pathname comes before them,
  // while protocol, hostname and port may still come from a base.
  if (dictionary) {
    for (const auto& e : earlier.at(component)) {
      if (args[0].contains(e)) return "*";
    }
  }
  std::optional<std::string> base;
  // A dictionary's own non-empty baseURL wins. Otherwise a string second argument counts as the
  // base, for string patterns as well.
  if (dictionary && args[0].contains("baseURL") && args[0]["baseURL"] != "") {
    base = args[0]["baseURL"];
  } else if (args.size() > 1 && args[1].is_string()) {
    base = args[1];
  }
  // Username and password always expect '*', even with a base, and so does every component when
  // there is no base.
  if (!base || component == "username" || component == "password") return "*";
  const auto url = platform::Url::parse(*base);
  // A base that does not parse gives '*' here rather than failing.
  if (!url) return "*";
  if (component == "protocol") return std::string(url->scheme());
  if (component == "hostname") return url->hostname();
  if (component == "port") return url->port();
  if (component == "pathname") return url->pathname();
  // The URL returns search and hash with their leading '?' or '#', which the pattern leaves out:
  // '?q=1' expects 'q=1', and an empty value stays empty.
  const std::string value = component == "search" ? url->search() : url->hash();
  return value.empty() ? value : value.substr(1);
}

// The parameter is the case's index into cases().
class UrlPatternWpt : public testing::TestWithParam<size_t> {};

TEST_P(UrlPatternWpt, Case) {
  const int index = static_cast<int>(GetParam());
  // The skip happens before the case is read, so a skipped index never reaches compile().
  if (const auto skip = kSkipped.find(index); skip != kSkipped.end()) GTEST_SKIP() << skip->second;
  const json& entry = cases()[GetParam()];
  // Every failure message below includes the full JSON of the case.
  SCOPED_TRACE(entry.dump());

  const auto pattern = compile(entry["pattern"]);
  // An error case passes only when compile fails with a non-empty message; nothing else is checked
  // for it.
  if (entry.contains("expected_obj") && entry["expected_obj"] == "error") {
    ASSERT_FALSE(pattern.has_value());
    EXPECT_FALSE(pattern.error().message.empty());
    return;
  }
  // ASSERT ends the test here, so the dereferences of pattern below never run on an error value.
  ASSERT_TRUE(pattern.has_value()) << pattern.error().message;

  for (const std::string component : kComponents) {
    // expected_obj may be absent or may list only some components; the others use default_pattern.
    const json expected_obj = entry.value("expected_obj", json::object());
    const std::string expected = expected_obj.contains(component)
                                     ? expected_obj[component].get<std::string>()
                                     : default_pattern(entry, component);
    EXPECT_EQ(pattern_of(*pattern, component), expected) << component;
  }

  const json inputs = entry.value("inputs", json::array());
  std::optional<UrlPatternMatch> result;
  bool tested = false;
  // The inputs mirror the arguments of test() and exec(). No inputs, or a dictionary, go through
  // UrlPatternInit; otherwise the first input is a URL string and an optional second is its base.
  if (inputs.empty() || inputs[0].is_object()) {
    const UrlPatternInit init = inputs.empty() ? UrlPatternInit{} : to_init(inputs[0]);
    // Both test and exec are called so that their results can be checked against each other: a
    // null expected_match means neither should match.
    tested = pattern->test(init);
    result = pattern->exec(init);
  } else {
    std::optional<std::string> base;
    if (inputs.size() > 1) base = inputs[1].get<std::string>();
    tested = pattern->test(inputs[0].get<std::string>(), base);
    result = pattern->exec(inputs[0].get<std::string>(), base);
  }
  const json& expected_match = entry["expected_match"];
  EXPECT_EQ(tested, !expected_match.is_null());
  // ASSERT so that the checks below only run when exec returned a match.
  ASSERT_EQ(result.has_value(), !expected_match.is_null());
  if (!result) return;

  // exec() echoes its inputs. A case may state the expected echo; otherwise it is the inputs as
  // given.
  const json expected_inputs =
      expected_match.contains("inputs") ? expected_match["inputs"] : inputs;
  // Each echoed input must be of the same kind as expected, because std::get throws
  // std::bad_variant_access on a mismatch.
  ASSERT_EQ(result->inputs.size(), expected_inputs.size());
  for (size_t i = 0; i < expected_inputs.size(); ++i) {
    if (expected_inputs[i].is_string()) {
      EXPECT_EQ(std::get<std::string>(result->inputs[i]), expected_inputs[i].get<std::string>());
    } else {
      EXPECT_EQ(std::get<UrlPatternInit>(result->inputs[i]), to_init(expected_inputs[i]));
    }
  }

  for (const std::string component : kComponents) {
    json expected = expected_match.value(component, json());
    // A component the case does not list expects empty input. Unless it is exactly empty, it also
    // expects one group named '0' holding the empty string.
    if (expected.is_null()) {
      expected = {{"input", ""}, {"groups", json::object()}};
      if (!is_exactly_empty(entry, component)) expected["groups"]["0"] = "";
    }
    const UrlPatternComponentMatch& actual = match_of(*result, component);
    EXPECT_EQ(actual.input, expected["input"].get<std::string>()) << component;
    // Groups are compared as maps, so their order is ignored. A JSON null stands for an unmatched
    // group, which is nullopt.
    std::map<std::string, std::optional<std::string>> groups(actual.groups.begin(),
                                                             actual.groups.end());
    std::map<std::string, std::optional<std::string>> expected_groups;
    for (const auto& [name, value] : expected["groups"].items()) {
      expected_groups[name] =
          value.is_null() ? std::nullopt : std::optional(value.get<std::string>());
    }
    EXPECT_EQ(groups, expected_groups) << component;
  }
}

// cases() is called while the suite is registered, so the file is read before any test runs. There
// is one test per entry, named by its index.
INSTANTIATE_TEST_SUITE_P(Data, UrlPatternWpt, testing::Range(size_t{0}, cases().size()));

}  // namespace

namespace {

// For each pair, test() and exec() must agree. The non-matches cover a wrong scheme, an extra
// port, the host appearing only in the path, a longer hostname, another hostname under the port
// wildcard and text that is not a URL. Userinfo in the URL still matches, and a URL with no port
// matches the port wildcard.
TEST(UrlPattern, OurPatterns) {
  const struct {
    const char* pattern;
    const char* url;
    bool matches;
  } cases[] = {
      {"https://desk.korvane.example/*", "https://desk.korvane.example/a/b?c#d", true},
      {"https://desk.korvane.example/*", "https://desk.korvane.example", true},
      {"https://desk.korvane.example/*", "http://desk.korvane.example/", false},
      {"https://desk.korvane.example/*", "https://desk.korvane.example:8443/", false},
      {"https://desk.korvane.example/*", "https://evil.example/desk.korvane.example/", false},
      {"https://desk.korvane.example/*", "https://user@desk.korvane.example/", true},
      {"https://auth.korvane.example/*", "https://auth.korvane.example/login", true},
      {"https://auth.korvane.example/*", "https://auth.korvane.example.evil/", false},
      {"http://localhost:*", "http://localhost:5173/x", true},
      {"http://localhost:*", "http://localhost/", true},
      {"http://localhost:*", "https://localhost:5173/", false},
      {"http://localhost:*", "http://localhost.evil:5173/", false},
      {"http://localhost:*", "not a url", false},
  };
  for (const auto& c : cases) {
    const auto pattern = UrlPattern::compile(c.pattern);
    ASSERT_TRUE(pattern) << c.pattern << ": " << pattern.error().message;
    EXPECT_EQ(pattern->test(c.url), c.matches) << c.pattern << " ~ " << c.url;
    EXPECT_EQ(pattern->exec(c.url).has_value(), c.matches) << c.pattern << " ~ " << c.url;
  }
}

// Wildcards matched without a regex must capture what the greedy regex would.
TEST(UrlPattern, WildcardCapturesAreGreedy) {
  // Greedy matching on 'xaayaz': group 0 takes the longest prefix that leaves 'a*a*' matchable,
  // which is 'xa'. Then group 1 takes 'y' before the last 'a', and group 2 takes 'z'.
  const auto pattern = UrlPattern::compile(UrlPatternInit{.pathname = "*a*a*"});
  ASSERT_TRUE(pattern);
  const auto match = pattern->exec(UrlPatternInit{.pathname = "xaayaz"});
  ASSERT_TRUE(match);
  using Groups = std::vector<std::pair<std::string, std::optional<std::string>>>;
  EXPECT_EQ(match->pathname.groups, (Groups{{"0", "xa"}, {"1", "y"}, {"2", "z"}}));
  // 'xa' has only one 'a', but the pattern needs two.
  EXPECT_FALSE(pattern->test(UrlPatternInit{.pathname = "xa"}));
}

// Components of any length are matched, with or without a regular expression.
TEST(UrlPattern, LongComponents) {
  // A pathname with 100001 characters after the slash.
  const std::string long_path = "https://x.example/" + std::string(100000, 'a') + "b";
  EXPECT_TRUE(UrlPattern::compile("https://x.example/*b")->test(long_path));
  // The (a*) group makes this a regexp pattern. The group must capture all 100000 a's.
  const auto regex = UrlPattern::compile("https://x.example/:a(a*)b");
  EXPECT_TRUE(regex->test(long_path));
  EXPECT_EQ(regex->exec(long_path)->pathname.groups[0].second->size(), 100000u);
  // The one-or-more modifier repeats the segment group; a single 4097-character segment must still
  // match.
  EXPECT_TRUE(UrlPattern::compile("https://x.example/:x+")
                  ->test("https://x.example/" + std::string(4097, 'a')));
}

// Matching keeps its backtracking state off the thread's stack: a 1 MiB stack is enough
// for long inputs and long patterns.
TEST(UrlPattern, MatchesOnASmallThreadStack) {
  // 20000 '/ab' segments, 60000 characters in all, for the :x+ pattern to match as repeated
  // segments.
  std::string segments;
  for (int i = 0; i < 20000; ++i) segments += "/ab";
  // Work carries the input into the thread and the results back out. The thread writes them, and
  // pthread_join comes before they are read.
  struct Work {
    std::string segments;
    int matched = 0;
    bool refused = false;
  } work{segments};
  const auto body = [](void* arg) -> void* {
    auto& w = *static_cast<Work*>(arg);
    const auto segments = UrlPattern::compile("https://x.example/:x+");
    const auto text =
        UrlPattern::compile(UrlPatternInit{.pathname = "/:x-" + std::string(20000, 'a') + "(b|c)"});
    // A repeated nested alternation, matched over 100000 a's followed by 'bd'.
    const auto nested = UrlPattern::compile(UrlPatternInit{.pathname = "/((?:a|b(?:c|d))+)"});
    // Too long for one compiled expression: refused with a message.
    const auto huge =
        UrlPattern::compile(UrlPatternInit{.pathname = "/:x-" + std::string(100000, 'a')});
    // Only an error whose message ends with this text counts as refused; a successful compile
    // leaves refused false.
    w.refused = !huge && huge.error().message.ends_with("regular expression is too large");
    // The three booleans add up to 3 only when all three inputs match.
    w.matched = segments->test("https://x.example" + w.segments) +
                text->test(UrlPatternInit{.pathname = "/y-" + std::string(20000, 'a') + "c"}) +
                nested->test(UrlPatternInit{.pathname = "/" + std::string(100000, 'a') + "bd"});
    return nullptr;
  };
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  // 1 << 20 is 1048576 bytes, the 1 MiB named above.
  ASSERT_EQ(pthread_attr_setstacksize(&attr, 1 << 20), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, body, &work), 0);
  // The thread is joined before work is read, so its writes are visible here.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(work.matched, 3);
  EXPECT_TRUE(work.refused);
}

// Patterns that backtrack without end in a naive engine: each gives its answer at once,
// and a match that needs more work than the limits allow counts as no match.
TEST(UrlPattern, BoundedMatching) {
  // 3000 repeated characters, used to make the inputs long.
  const std::string as(3000, 'a');
  const struct {
    UrlPatternInit pattern;
    UrlPatternInit input;
    bool matches;
  } cases[] = {
      {{.hostname = "desk.**korvane.example"},
       {.hostname = "desk." + as + "korvane.example"},
       true},
      {{.hostname = "desk.**korvane.example"},
       {.hostname = "desk." + as + "korvane.exampl"},
       false},
      {{.pathname = "**/foo/:b\\*ar(.*)"}, {.pathname = as + "/foo/b*ar" + as}, true},
      {{.pathname = "**/foo/:b\\*ar(.*)"}, {.pathname = as + "/foo/b*a" + as}, false},
      {{.pathname = "/(.*)*"}, {.pathname = "/" + as + "/" + as}, true},
      {{.pathname = "/**/x"}, {.pathname = "/" + std::string(3000, '/') + "y"}, false},
      // Exponential in any backtracking engine: refused once the limit is reached.
      {{.pathname = "/((?:a|aa)*)c"}, {.pathname = "/" + std::string(60, 'a') + "bc"}, false},
  };
  // Each case must give its stated answer; the hostname and pathname patterns in the message show
  // which case failed.
  for (const auto& c : cases) {
    const auto pattern = UrlPattern::compile(c.pattern);
    ASSERT_TRUE(pattern) << pattern.error().message;
    EXPECT_EQ(pattern->test(c.input), c.matches) << pattern->hostname() << pattern->pathname();
  }
}

TEST(UrlPattern, IgnoreCaseWithoutRegex) {
  // {} passes no base URL.
  const auto pattern = UrlPattern::compile("https://desk.korvane.example/Docs/*", {},
                                           UrlPatternOptions{.ignore_case = true});
  ASSERT_TRUE(pattern);
  // The literal 'Docs' matches 'dOCS' under ignore_case; 'doc' fails because a character is
  // missing, not because of case.
  EXPECT_TRUE(pattern->test("https://desk.korvane.example/dOCS/x"));
  EXPECT_FALSE(pattern->test("https://desk.korvane.example/doc/x"));
}

TEST(UrlPattern, RegexpGroups) {
  // '*' is a wildcard and ':id' a named group, so neither counts as a regexp group; only the
  // parenthesized \d+ does.
  EXPECT_FALSE(UrlPattern::compile("https://desk.korvane.example/*")->has_regexp_groups());
  EXPECT_FALSE(UrlPattern::compile("https://desk.korvane.example/:id")->has_regexp_groups());
  EXPECT_TRUE(UrlPattern::compile("https://desk.korvane.example/(\\d+)")->has_regexp_groups());
}

// Regexp syntax of the "v" flag: what it means, what it accepts and what it refuses.
TEST(UrlPattern, RegexpDialect) {
  // Each pathname puts the expression in a group, so it is compiled as a regular expression, and
  // the input is matched after the leading '/'.
  const struct {
    const char* pathname;
    const char* input;
    bool matches;
  } cases[] = {
      {"/([[a-c][x-z]])", "/y", true},
      {"/([[a-c][x-z]])", "/m", false},
      {"/([^[a-c]])", "/d", true},
      {"/([^[a-c]])", "/b", false},
      {"/([\\w--[a-z]])", "/Q", true},
      {"/([\\w--[a-z]])", "/q", false},
      {"/([\\w&&\\d])", "/7", true},
      {"/([\\w&&\\d])", "/x", false},
      {"/([[a-z]&&[^aeiou]])", "/b", true},
      {"/([[a-z]&&[^aeiou]])", "/e", false},
      {"/(\\u0041\\x42\\u{43})", "/ABC", true},
      {"/([^])", "/%", true},
      {"/a([])", "/a", false},
      {"/a([]*)", "/a", true},
      {"/(a{2,3})", "/aaa", true},
      {"/(a{2,3})", "/aaaa", false},
      {"/((?<n>a)\\2)", "/aa", true},
      {"/((?<n>a)\\k<n>)", "/aa", true},
      {"/(\\1a)", "/a", true},  // a reference to its own group matches empty
      {"/(\\p{Lu}+)", "/ABC", true},
      {"/(\\p{Lu}+)", "/AbC", false},
      {"/(\\P{L})", "/1", true},
      {"/(\\p{Script=Latin}+)", "/abc", true},
      {"/(\\p{ASCII_Hex_Digit}+)", "/c0ffee", true},
      {"/([\\q{abc|d}]+)", "/abcdabc", true},
      {"/([\\q{abc|d}]+)", "/ab", false},
      {"/((?<=a)b)", "/b", false},
      {"/a((?<=a)b)", "/ab", true},
      {"/a((?<!a)b)", "/ab", false},
      {"/(.)", "/%0A", false},
      {"/(\\s)", "/%09", false},
  };
  // For every case, compile must succeed and test must give the stated answer.
  for (const auto& c : cases) {
    const auto pattern = UrlPattern::compile(UrlPatternInit{.pathname = c.pathname});
    ASSERT_TRUE(pattern) << c.pathname << ": " << pattern.error().message;
    EXPECT_EQ(pattern->test(UrlPatternInit{.pathname = c.input}), c.matches)
        << c.pathname << " ~ " << c.input;
  }
  // Under ignore-case matching a complement leaves out every case of what it excludes.
  const struct {
    const char* pathname;
    const char* input;
    bool matches;
  } ignoring_case[] = {
      {"/([^a])", "/A", false},
      {"/([^a])", "/b", true},
      {"/(\\P{Lu})", "/a", false},
      {"/(\\P{Lu})", "/1", true},
      {"/([[a-z]--[aeiou]])", "/E", false},
      {"/([[a-z]--[aeiou]])", "/B", true},
      {"/(\\W)", "/K", false},
      {"/(\\u{4b})", "/k", true},
  };
  // The same kind of check with ignore_case turned on.
  for (const auto& c : ignoring_case) {
    const auto pattern = UrlPattern::compile(UrlPatternInit{.pathname = c.pathname},
                                             UrlPatternOptions{.ignore_case = true});
    ASSERT_TRUE(pattern) << c.pathname << ": " << pattern.error().message;
    EXPECT_EQ(pattern->test(UrlPatternInit{.pathname = c.input}), c.matches)
        << c.pathname << " ~ " << c.input << " ignoring case";
  }
  // Each of these must fail to compile. They include unbalanced brackets, misused set operators,
  // bad escapes and back-references, broken quantifiers, quantified lookarounds, refused property
  // escapes, a negated string class, a duplicate group name and an inline modifier.
  for (const char* invalid : {
           "/(a])",
           "/([a-)",
           "/([a&&b--c])",
           "/([/])",
           "/(\\-)",
           "/(a{)",
           "/(a{,2})",
           "/(a+*)",
           "/(a{2}{3})",
           "/(a{3,2})",
           "/([::1])",
           "/([a-z&&b])",
           "/([a&&&b])",
           "/([ab&&c])",
           "/([a-])",
           "/(\\01)",
           "/(\\2)",
           "/(\\k<x>)",
           "/(\\c)",
           "/(\\u{110000})",
           "/((?=a)*)",
           "/((?<=a)+b)",
           "/(\\p{Lowercase_Letter=x})",
           "/(\\p{lu})",
           "/(\\p{Greek})",
           "/(\\P{RGI_Emoji})",
           "/([^\\q{ab}])",
           "/((?<a>x)(?<a>y))",
           "/((?i:a))",
       }) {
    EXPECT_FALSE(UrlPattern::compile(UrlPatternInit{.pathname = invalid})) << invalid;
  }
}

// A NUL before a group is text of its own in a component without a prefix code point.
TEST(UrlPattern, NulIsNoPrefix) {
  // The username is a NUL, then ':x', then '?', four bytes in all. The length is given explicitly
  // because a plain literal would end at the NUL.
  const auto pattern = UrlPattern::compile(UrlPatternInit{.username = std::string("\0:x?", 4)});
  ASSERT_TRUE(pattern) << pattern.error().message;
  // In the stored pattern the NUL is percent-encoded and stays literal text before the optional
  // group.
  EXPECT_EQ(pattern->username(), "%00:x?");
  // The NUL is required, so empty fails. The group is optional, so a lone NUL matches, and with a
  // following 'me' the group captures it.
  EXPECT_FALSE(pattern->test(UrlPatternInit{.username = ""}));
  EXPECT_TRUE(pattern->test(UrlPatternInit{.username = std::string(1, '\0')}));
  EXPECT_TRUE(pattern->test(UrlPatternInit{.username = std::string("\0me", 3)}));
}

// Messages name the component and, for parse errors, a position within that component's pattern:
// in '/(a', position 1 is the '('. Regexp errors quote the full generated expression.
TEST(UrlPattern, ErrorsSayWhatAndWhere) {
  const struct {
    std::expected<UrlPattern, platform::UrlPatternError> result;
    const char* message;
  } cases[] = {
      {UrlPattern::compile("https://example.com/(a"),
       "invalid pathname pattern: unbalanced parenthesis at position 1"},
      {UrlPattern::compile("https://example.com/a{b"),
       "invalid pathname pattern: unexpected token at position 4"},
      {UrlPattern::compile("https://example.com/:id/:id"),
       "invalid pathname pattern: duplicate group name 'id'"},
      {UrlPattern::compile("https://exa mple.com/"),
       "invalid hostname pattern: 'exa mple.com' is not a valid hostname"},
      {UrlPattern::compile("/relative"),
       "invalid pattern: '/relative' is relative and has no base URL"},
      {UrlPattern::compile("/relative", "not a url"), "invalid base URL 'not a url'"},
      {UrlPattern::compile("https://example.com/(\\q)"),
       "invalid pathname pattern: invalid regular expression '^(?:\\/(\\q))$': invalid escape "
       "'\\q'"},
      {UrlPattern::compile("https://example.com/((?<=a+)b)"),
       "invalid pathname pattern: unsupported regular expression '^(?:\\/((?<=a+)b))$': "
       "lookbehind assertion is not fixed length"},
  };
  // ASSERT_FALSE stops at any case that compiled, because error() must not be read from a value.
  for (const auto& c : cases) {
    ASSERT_FALSE(c.result) << c.message;
    EXPECT_EQ(c.result.error().message, c.message);
  }
}

}  // namespace
