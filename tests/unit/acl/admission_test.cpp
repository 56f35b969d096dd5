/*
 * Checks the access-control authority from acl_test::authority() against a table of call origins,
 * crossed with command keys and two window names. Allowed keys must resolve to exactly their grant
 * count of entries for admitted origins, and to the standard refusal text otherwise. Keys with no
 * entry are refused for every origin, and "set_current_url" follows the origin alone. Two further
 * tests pin the pattern carried by localhost entries and check that repeated calls agree.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "app_context.h"

namespace {

using platform::acl::CallOrigin;
using platform::acl::LocalContent;
using platform::acl::RemoteContext;

// One origin case: the caller's origin and whether the authority should admit it.
struct OriginCase {
  const char* name;
  CallOrigin origin;
  bool admitted;
};

// KORVANE_REMOTE_URL ends in "/"; over plain http when it is https.
std::string remote(const std::string& path) { return KORVANE_REMOTE_URL + path; }
// If the remote URL is https, this is the same address with the scheme switched to http; otherwise
// it is an unrelated host. Either way it is expected to be refused.
std::string remote_over_http(const std::string& path) {
  std::string url = remote(path);
  return url.starts_with("https://") ? "http://" + url.substr(8) : "http://other.invalid/";
}
std::string remote_origin() {
  std::string url = KORVANE_REMOTE_URL;
  return url.substr(0, url.size() - 1);
}

// Admitted origins are local content, the remote host and the second host over https at any path,
// and localhost over http with any port or none. Refused origins are http to either host, https to
// localhost, other hosts, a name that only contains the host, a non-URL and an empty address.
const OriginCase kOrigins[] = {
    {"local content", {true, ""}, true},
    {"remote host, root", {false, remote("")}, true},
    {"remote host, any path", {false, remote("app/board/7?tab=2#top")}, true},
    {"remote host, origin only", {false, remote_origin()}, true},
    {"remote host over http", {false, remote_over_http("app")}, false},
    {"second host", {false, "https://" KORVANE_SECOND_HOST "/login?next=/"}, true},
    {"second host, origin only", {false, "https://" KORVANE_SECOND_HOST}, true},
    {"second host over http", {false, "http://" KORVANE_SECOND_HOST "/login"}, false},
    {"localhost over http, a port", {false, "http://localhost:1420/index.html"}, true},
    {"localhost over http, another port", {false, "http://localhost:8080"}, true},
    {"localhost over http, no port", {false, "http://localhost/"}, true},
    {"localhost over https", {false, "https://localhost:1420/"}, false},
    {"another host", {false, "https://elsewhere.example/"}, false},
    {"the host as a subdomain of another",
     {false, "https://desk.korvane.example.evil.example/"},
     false},
    {"not a URL", {false, "not a url"}, false},
    {"empty address", {false, ""}, false},
};

// Keys with entries, and how many grants each has.
const std::pair<const char*, size_t> kAllowedKeys[] = {{"plugin:event|listen", 3},
                                                       {"plugin:event|emit", 3},
                                                       {"plugin:app|version", 2},
                                                       {"plugin:menu|new", 1}};
// Keys with no entry at all, which are refused even for local content.
const char* const kKeysWithoutEntry[] = {"plugin:window|set_title", "plugin:deep-link|register",
                                         "plugin:opener|open_path", "plugin:app|app_hide",
                                         "plugin:nosuch|thing"};

// The exact rejection text the authority returns for a key.
std::string refusal(const std::string& key) { return "Command " + key + " not allowed by ACL"; }

TEST(Admission, OriginsTimesKeys) {
  const auto& authority = acl_test::authority();
  for (const auto& c : kOrigins) {
    for (const char* window : {"main", "view-1a2b"}) {
      SCOPED_TRACE(std::string(c.name) + " in " + window + " from " + c.origin.url);
      for (const auto& [key, grants] : kAllowedKeys) {
        auto access = authority.resolve_access(key, window, window, c.origin);
        ASSERT_EQ(access.has_value(), c.admitted) << key;
        if (!access) {
          EXPECT_EQ(access.error(), refusal(key));
          continue;
        }
        // One passing entry per grant, of the caller's kind, none with a scope id.
        EXPECT_EQ(access->size(), grants) << key;
        for (const auto* entry : *access) {
          // Each entry's context matches the caller's kind: LocalContent for local content,
          // another kind for remote addresses.
          EXPECT_EQ(std::holds_alternative<LocalContent>(entry->context), c.origin.local);
          EXPECT_FALSE(entry->scope_id);
        }
      }
      for (const char* key : kKeysWithoutEntry) {
        auto access = authority.resolve_access(key, window, window, c.origin);
        ASSERT_FALSE(access) << key;
        EXPECT_EQ(access.error(), refusal(key));
      }
      // "set_current_url" is admitted or refused by origin alone, and when admitted it brings no
      // entries.
      auto own = authority.resolve_access("set_current_url", window, window, c.origin);
      ASSERT_EQ(own.has_value(), c.admitted) << "set_current_url";
      if (own) {
        EXPECT_TRUE(own->empty());
      } else {
        EXPECT_EQ(own.error(), refusal("set_current_url"));
      }
    }
  }
}

TEST(Admission, RemoteEntriesPassByTheirOwnPattern) {
  auto access = acl_test::authority().resolve_access("plugin:event|listen", "main", "main",
                                                     {false, "http://localhost:5173/"});
  ASSERT_TRUE(access);
  for (const auto* entry : *access) {
    EXPECT_EQ(std::get<RemoteContext>(entry->context).pattern_text, "http://localhost:*");
  }
}

// Repeated calls from the same address are judged alike, also once its result is cached.
TEST(Admission, RepeatedCallsAgree) {
  // Three rounds that alternate an admitted and a refused address, so a cached result for one
  // address cannot answer for the other.
  const auto& authority = acl_test::authority();
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(
        authority.resolve_access("plugin:app|version", "main", "main", {false, remote("x")}));
    EXPECT_FALSE(authority.resolve_access("plugin:app|version", "main", "main",
                                          {false, "https://x.example/"}));
  }
}

}  // namespace
