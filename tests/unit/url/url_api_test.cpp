// The Url API beyond the WPT parsing data: setters, origins, error texts, threads.
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "platform/url.h"

namespace {

using platform::Url;

// On failure the parse is reported as a non-fatal failure, and the test goes on with the URL
// parsed from "invalid:" instead.
Url parse(std::string_view text) {
  auto url = Url::parse(text);
  EXPECT_TRUE(url.has_value()) << text << ": " << url.error().message;
  return url ? *url : *Url::parse("invalid:");
}

TEST(UrlSetters, FollowTheStateOverrides) {
  struct Case {
    const char* href;
    std::function<bool(Url&)> set;
    const char* expected;
    bool accepted;
  };
  // Switching between special and non-special schemes is refused, as is switching to file while
  // credentials are set; port 443 disappears on switching to https; set_port keeps the leading
  // digits of "8080abc"; an out-of-range port keeps the new host but returns false; a port in
  // set_hostname is refused outright; "?" and "#" in set_pathname are percent-encoded.
  const Case cases[] = {
      {"https://example.com/p", [](Url& u) { return u.set_protocol("http"); },
       "http://example.com/p", true},
      {"http://example.com:443/", [](Url& u) { return u.set_protocol("https:"); },
       "https://example.com/", true},
      {"https://example.com/", [](Url& u) { return u.set_protocol("foo"); }, "https://example.com/",
       false},
      {"foo://example.com/", [](Url& u) { return u.set_protocol("https"); }, "foo://example.com/",
       false},
      {"https://u:p@example.com/", [](Url& u) { return u.set_protocol("file"); },
       "https://u:p@example.com/", false},
      {"https://example.com/", [](Url& u) { return u.set_username("a b@c"); },
       "https://a%20b%40c@example.com/", true},
      {"https://example.com/", [](Url& u) { return u.set_password("p:w"); },
       "https://:p%3Aw@example.com/", true},
      {"file:///etc", [](Url& u) { return u.set_username("x"); }, "file:///etc", false},
      {"https://example.com/p?q", [](Url& u) { return u.set_host("Example.ORG:8080"); },
       "https://example.org:8080/p?q", true},
      {"https://example.com/p", [](Url& u) { return u.set_host("example.org:99999"); },
       "https://example.org/p", false},
      {"https://example.com/p", [](Url& u) { return u.set_host("exa mple.org"); },
       "https://example.com/p", false},
      {"https://example.com/p", [](Url& u) { return u.set_hostname("example.org:8080"); },
       "https://example.com/p", false},
      {"https://example.com/p", [](Url& u) { return u.set_hostname("[::1]"); }, "https://[::1]/p",
       true},
      {"mailto:me@example.com", [](Url& u) { return u.set_host("example.org"); },
       "mailto:me@example.com", false},
      {"https://example.com/", [](Url& u) { return u.set_port("8080abc"); },
       "https://example.com:8080/", true},
      {"https://example.com:8080/", [](Url& u) { return u.set_port("443"); },
       "https://example.com/", true},
      {"https://example.com:8080/", [](Url& u) { return u.set_port(""); }, "https://example.com/",
       true},
      {"https://example.com/", [](Url& u) { return u.set_port("65536"); }, "https://example.com/",
       false},
      {"https://example.com/a/b", [](Url& u) { return u.set_pathname("x y/../z?#"); },
       "https://example.com/z%3F%23", true},
      {"sc://host", [](Url& u) { return u.set_pathname(""); }, "sc://host", true},
      {"sc:opaque", [](Url& u) { return u.set_pathname("/x"); }, "sc:opaque", false},
      {"https://example.com/", [](Url& u) { return u.set_href("/relative"); },
       "https://example.com/", false},
      {"https://example.com/", [](Url& u) { return u.set_href("wss://other.example"); },
       "wss://other.example/", true},
  };
  for (const Case& c : cases) {
    Url url = parse(c.href);
    // The href is checked even when the setter refuses, which shows how much a refused call still
    // changed.
    const bool accepted = c.set(url);
    EXPECT_EQ(url.href(), c.expected) << "from " << c.href;
    EXPECT_EQ(accepted, c.accepted) << "from " << c.href;
  }
}

TEST(UrlSetters, SearchAndHashAddEncodeAndRemove) {
  Url url = parse("https://example.com/p#old");
  // Space, apostrophe and "#" are percent-encoded in the query of this https URL.
  url.set_search("?a=1 2&b='#x");
  EXPECT_EQ(url.href(), "https://example.com/p?a=1%202&b=%27%23x#old");
  EXPECT_EQ(url.search(), "?a=1%202&b=%27%23x");
  url.set_hash("#new frag");
  EXPECT_EQ(url.hash(), "#new%20frag");
  url.set_search("");
  url.set_hash("");
  EXPECT_EQ(url.href(), "https://example.com/p");
  // A lone "?" leaves an empty query: href keeps the "?" but search() returns "".
  url.set_search("?");
  EXPECT_EQ(url.href(), "https://example.com/p?");
  EXPECT_EQ(url.search(), "");
}

TEST(UrlOrigin, TupleOriginsCompareByValueOpaqueOnesNever) {
  const Url page = parse("https://app.example:8443/a?x#y");
  EXPECT_EQ(page.origin(), "https://app.example:8443");
  // Hosts are compared after lowercasing, so the case difference does not matter; a different
  // port, scheme or subdomain does.
  EXPECT_TRUE(page.same_origin(parse("https://APP.example:8443/other")));
  EXPECT_FALSE(page.same_origin(parse("https://app.example/")));
  EXPECT_FALSE(page.same_origin(parse("http://app.example:8443/")));
  EXPECT_FALSE(page.same_origin(parse("https://sub.app.example:8443/")));

  const Url data = parse("data:text/plain,hi");
  EXPECT_EQ(data.origin(), "null");
  // data: and file: have opaque origins, printed as "null", that are not the same origin even as
  // themselves; a blob: URL takes the origin of the URL inside it.
  EXPECT_FALSE(data.same_origin(data));
  const Url file = parse("file:///tmp/x");
  EXPECT_FALSE(file.same_origin(file));
  EXPECT_EQ(parse("blob:https://app.example/uuid").origin(), "https://app.example");
}

TEST(UrlParse, ResolvesAgainstABase) {
  const Url base = parse("https://example.com/dir/page?q#f");
  const auto resolve = [&](std::string_view input) {
    auto url = Url::parse(input, &base);
    // A failure comes back as text with its reason, so a mismatch prints why.
    return url ? url->href() : "failure: " + url.error().message;
  };
  EXPECT_EQ(resolve("other"), "https://example.com/dir/other");
  EXPECT_EQ(resolve("../up"), "https://example.com/up");
  EXPECT_EQ(resolve("?n"), "https://example.com/dir/page?n");
  EXPECT_EQ(resolve("#g"), "https://example.com/dir/page?q#g");
  EXPECT_EQ(resolve("//cdn.example/x"), "https://cdn.example/x");
  // An empty input keeps the base's query but drops its fragment.
  EXPECT_EQ(resolve(""), "https://example.com/dir/page?q");
  // An input with its own scheme ignores the base.
  EXPECT_EQ(resolve("korvane:open"), "korvane:open");
}

TEST(UrlParse, FailuresCarryAPrintableReason) {
  // Special URLs report a bad host character as "invalid domain character", and the non-special
  // sc: scheme as "forbidden host code point".
  const std::pair<const char*, const char*> cases[] = {
      {"", "invalid URL: missing scheme"},
      {"example.com/path", "invalid URL: missing scheme"},
      {"https://", "invalid URL: missing host"},
      {"https://user@/", "invalid URL: missing host"},
      {"http://[::1/", "invalid IPv6 address"},
      {"http://[1:2:3]/", "invalid IPv6 address"},
      {"http://example.com:65536/", "invalid URL: port out of range"},
      {"http://example.com:8o/", "invalid URL: invalid port"},
      {"http://exa mple.com/", "invalid domain character"},
      {"http://1.2.3.256/", "invalid IPv4 address: part out of range"},
      {"http://1.2.3.4.5/", "invalid IPv4 address: too many parts"},
      {"sc://a b/", "invalid URL: forbidden host code point"},
      {"https://\xE2\x80\x8D.example/", "invalid domain: not a valid internationalised name"},
  };
  for (const auto& [input, message] : cases) {
    const auto url = Url::parse(input);
    ASSERT_FALSE(url.has_value()) << input << " gave " << url->href();
    EXPECT_EQ(url.error().message, message) << input;
  }
}

TEST(UrlParse, RepairsIllFormedUtf8) {
  // Each ill-formed sequence becomes U+FFFD, encoded as %EF%BF%BD: "\xFF" and the lone "\xC3" give
  // two, the truncated "\xE2\x82" gives one; in a host the same kind of byte makes parsing fail.
  EXPECT_EQ(parse("https://example.com/\xFF\xC3").pathname(), "/%EF%BF%BD%EF%BF%BD");
  EXPECT_EQ(parse("https://example.com/?\xE2\x82").search(), "?%EF%BF%BD");
  EXPECT_FALSE(Url::parse("https://ex\xFF"
                          "ample.com/")
                   .has_value());
}

TEST(UrlParse, GivesTheSameResultsOnConcurrentThreads) {
  const std::vector<std::string> inputs = {
      "https://desk.korvane.example/app/index.html?tab=1#top",
      "http://user:pw@[2001:db8::1]:8080/a/../b",
      "file:///C|/dir/file.txt",
      "https://xn--bcher-kva.example/%7Euser/",
      "korvane://open/window?id=42",
  };
  std::vector<std::string> expected;
  // Expected results are computed on one thread before any worker starts.
  for (const auto& input : inputs) expected.push_back(parse(input).href());

  std::vector<std::thread> threads;
  std::vector<int> mismatches(4, 0);
  // Four threads run 2000 rounds each, offset by t so that they parse different inputs at once;
  // each writes only its own slot in mismatches.
  for (size_t t = 0; t < mismatches.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 2000; ++round) {
        const size_t i = (round + t) % inputs.size();
        const auto url = Url::parse(inputs[i]);
        if (!url || url->href() != expected[i]) ++mismatches[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

}  // namespace
