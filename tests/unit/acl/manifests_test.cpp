/*
 * Checks the permission manifests held by the shared authority: which facilities exist and in what
 * order, and how many permissions and default-set entries each has. It also checks the rule that
 * ties each permission identifier to one command, and the one scope-only permission of "opener".
 * Every test reads the same authority through const references, so no test changes what another
 * sees. keys_of flattens a map into its keys in iteration order, so order checks can compare plain
 * vectors.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_context.h"

namespace {

using platform::acl::Manifest;

const platform::acl::ManifestMap& manifests() { return acl_test::authority().manifests(); }

// Works with any map whose elements unpack into key and value. Keys come out in the map's
// iteration order, each copied into a std::string.
std::vector<std::string> keys_of(const auto& map) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : map) keys.push_back(key);
  return keys;
}

// Replaces every underscore with a hyphen and then prepends the prefix. For example, ("deny-",
// "platform_version") gives "deny-platform-version".
std::string command_id(std::string prefix, std::string command) {
  std::replace(command.begin(), command.end(), '_', '-');
  return prefix + command;
}

// Byte order puts "core" before "core:app" because a prefix sorts first. It puts "core:window"
// before "deep-link" because 'c' sorts before 'd'.
TEST(Manifests, ThirteenFacilitiesInByteOrder) {
  EXPECT_EQ(keys_of(manifests()),
            (std::vector<std::string>{"core", "core:app", "core:event", "core:image", "core:menu",
                                      "core:path", "core:resources", "core:tray", "core:webview",
                                      "core:window", "deep-link", "http", "opener"}));
}

TEST(Manifests, CountsOfPermissionsAndDefaultSets) {
  struct Row {
    const char* facility;
    size_t permissions;
    size_t default_set;
  };
  // Apart from "allow-default-urls", permissions come in allow/deny pairs, so every count is even
  // except opener's 7, which is three pairs plus that one. "core" has no permissions of its own.
  const Row rows[] = {{"core", 0, 9},           {"core:app", 24, 5},   {"core:event", 8, 4},
                      {"core:image", 10, 5},    {"core:menu", 44, 22}, {"core:path", 16, 8},
                      {"core:resources", 2, 1}, {"core:tray", 22, 11}, {"core:webview", 36, 4},
                      {"core:window", 152, 26}, {"deep-link", 8, 1},   {"http", 8, 4},
                      {"opener", 7, 3}};
  size_t total = 0;
  for (const auto& row : rows) {
    const Manifest& m = manifests().at(row.facility);
    EXPECT_EQ(m.permissions.size(), row.permissions) << row.facility;
    ASSERT_TRUE(m.default_set) << row.facility;
    EXPECT_EQ(m.default_set->identifier, "default");
    EXPECT_EQ(m.default_set->description, "");
    EXPECT_EQ(m.default_set->permissions.size(), row.default_set) << row.facility;
    EXPECT_TRUE(m.permission_sets.empty());
    EXPECT_FALSE(m.global_scope_schema);
    total += m.permissions.size();
  }
  // The first nine rows, through core:webview, sum to 162. The last four (152 + 8 + 8 + 7) sum to
  // 175, so the total is 337.
  EXPECT_EQ(total, 162u + 175u);
}

// Every permission but "allow-default-urls" allows or denies exactly the command that its
// identifier names, and nothing else; each command has both.
TEST(Manifests, CommandPermissionsFollowTheRule) {
  for (const auto& [facility, m] : manifests()) {
    for (const auto& [id, p] : m.permissions) {
      EXPECT_EQ(p.identifier, id);
      EXPECT_FALSE(p.version || p.description || p.platforms) << id;
      // This permission carries a scope instead of commands, so only the field checks above apply
      // to it.
      if (id == "allow-default-urls") continue;
      EXPECT_FALSE(p.scope_allow || p.scope_deny) << id;
      // An identifier without the "allow-" prefix is treated as a deny permission. The equality
      // check below then forces it to start with "deny-".
      const bool allow = id.starts_with("allow-");
      const auto& commands = allow ? p.allow_commands : p.deny_commands;
      ASSERT_EQ(commands.size(), 1u) << facility << " " << id;
      EXPECT_TRUE((allow ? p.deny_commands : p.allow_commands).empty()) << id;
      // Rebuilding the identifier from its single command proves that the name and the command
      // agree.
      EXPECT_EQ(command_id(allow ? "allow-" : "deny-", commands[0]), id);
      // The opposite kind must exist for the same command, so each allow permission has a matching
      // deny permission and the reverse.
      EXPECT_TRUE(m.permissions.contains(command_id(allow ? "deny-" : "allow-", commands[0])))
          << id;
    }
  }
  // Spot check of the mapping: the command "set_as_windows_menu_for_nsapp" belongs to the
  // identifier "allow-set-as-windows-menu-for-nsapp".
  const auto& menu = manifests().at("core:menu").permissions;
  EXPECT_EQ(menu.at("allow-set-as-windows-menu-for-nsapp").allow_commands,
            std::vector<std::string>{"set_as_windows_menu_for_nsapp"});
  EXPECT_TRUE(manifests().at("core:app").permissions.contains("deny-platform-version"));
}

TEST(Manifests, ByteOrderOfIdentifiers) {
  const auto ids = keys_of(manifests().at("core:window").permissions);
  // Compares the positions that std::find reports in the key vector, so the check holds when a
  // comes earlier than b.
  const auto before = [&](const char* a, const char* b) {
    return std::find(ids.begin(), ids.end(), a) < std::find(ids.begin(), ids.end(), b);
  };
  // '-' sorts before every letter, so "max-size" precedes "maximizable". An order that ignored
  // hyphens would compare 's' with 'i' and reverse the pair.
  EXPECT_TRUE(before("allow-set-max-size", "allow-set-maximizable"));
  EXPECT_TRUE(before("allow-set-min-size", "allow-set-minimizable"));
  EXPECT_TRUE(before("allow-set-focus", "allow-set-focusable"));
  // A string that is a prefix of another sorts first.
  EXPECT_TRUE(before("allow-set-title", "allow-set-title-bar-style"));
  // Allow identifiers sort ahead of deny identifiers because 'a' precedes 'd'.
  EXPECT_TRUE(before("allow-unminimize", "deny-available-monitors"));
}

TEST(Manifests, DefaultSetsInTheirOwnOrder) {
  const auto set = [](const char* facility) {
    return manifests().at(facility).default_set->permissions;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(set("core"), (V{"core:path:default", "core:event:default", "core:window:default",
                            "core:webview:default", "core:app:default", "core:image:default",
                            "core:resources:default", "core:menu:default", "core:tray:default"}));
  EXPECT_EQ(set("core:app"), (V{"allow-version", "allow-name", "allow-platform-version",
                                "allow-identifier", "allow-bundle-type"}));
  EXPECT_EQ(set("deep-link"), V{"allow-get-current"});
  EXPECT_EQ(set("opener"), (V{"allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"}));
  EXPECT_EQ(set("http"),
            (V{"allow-fetch", "allow-fetch-cancel", "allow-fetch-read-body", "allow-fetch-send"}));
  // The core:window set is checked only at its two ends. It is also checked to hold no setter,
  // start, request or deny identifiers.
  const auto window = set("core:window");
  EXPECT_EQ(window.front(), "allow-get-all-windows");
  EXPECT_EQ(window.back(), "allow-internal-toggle-maximize");
  for (const auto& id : window) {
    EXPECT_FALSE(id.starts_with("allow-set-") || id.starts_with("allow-start-") ||
                 id.starts_with("allow-request-") || id.starts_with("deny-"))
        << id;
  }
  // "core" has no permissions of its own; its default set only names other manifests' default
  // sets.
  EXPECT_TRUE(manifests().at("core").permissions.empty());
}

TEST(Manifests, DefaultUrlsCarryOnlyTheirScope) {
  const auto& p = manifests().at("opener").permissions.at("allow-default-urls");
  // The permission uses no command lists. Its allow scope is four JSON objects, each holding one
  // "url" pattern, in this exact order.
  EXPECT_TRUE(p.allow_commands.empty());
  EXPECT_TRUE(p.deny_commands.empty());
  ASSERT_TRUE(p.scope_allow);
  EXPECT_FALSE(p.scope_deny);
  std::vector<platform::Json> urls;
  for (const char* url : {"mailto:*", "tel:*", "http://*", "https://*"})
    urls.push_back({{"url", url}});
  EXPECT_EQ(*p.scope_allow, urls);
}

}  // namespace
