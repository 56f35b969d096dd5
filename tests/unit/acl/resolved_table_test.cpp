/*
 * Checks the resolved table that the authority builds from the manifests: each allowed command key
 * with its entry count, keys that must be absent, and the shape of every entry. It also checks how
 * compiled matchers are shared, that the denied and command-scope tables are empty, and the one
 * global scope. Keys have the form "plugin:<facility>|<command>", with commands in underscore
 * form. expected_keys lists them in the order the resolved map iterates, so one vector comparison
 * checks keys, order and counts together.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app_context.h"

namespace {

using platform::acl::LocalContent;
using platform::acl::RemoteContext;
using KeyCounts = std::vector<std::pair<std::string, size_t>>;

const platform::acl::Resolution& resolution() { return acl_test::authority().resolution(); }

// Appends one key per command, all with the same count. For example, add(k, "resources",
// {"close"}, 4) appends ("plugin:resources|close", 4).
void add(KeyCounts& out, const std::string& facility, std::initializer_list<const char*> commands,
         size_t count) {
  for (const char* command : commands)
    out.emplace_back("plugin:" + facility + "|" + command, count);
}

// Every count is a multiple of four because entries come in groups of four. A count of 8 means two
// groups, and 12 means three, as for "emit" and "listen".
KeyCounts expected_keys() {
  KeyCounts k;
  add(k, "app", {"bundle_type", "identifier", "name", "platform_version", "version"}, 8);
  add(k, "deep-link", {"get_current", "is_registered"}, 4);
  // The event commands are split across calls because their counts differ. The calls still follow
  // byte order, since "emit" sorts before "emit_to".
  add(k, "event", {"emit"}, 12);
  add(k, "event", {"emit_to"}, 8);
  add(k, "event", {"listen"}, 12);
  add(k, "event", {"unlisten"}, 8);
  add(k, "image", {"from_bytes", "from_path", "new", "rgba", "size"}, 4);
  add(k, "menu",
      {"append",
       "create_default",
       "get",
       "insert",
       "is_checked",
       "is_enabled",
       "items",
       "new",
       "popup",
       "prepend",
       "remove",
       "remove_at",
       "set_accelerator",
       "set_as_app_menu",
       "set_as_help_menu_for_nsapp",
       "set_as_window_menu",
       "set_as_windows_menu_for_nsapp",
       "set_checked",
       "set_enabled",
       "set_icon",
       "set_text",
       "text"},
      4);
  add(k, "opener", {"open_url", "reveal_item_in_dir"}, 4);
  add(k, "path",
      {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
       "resolve_directory"},
      4);
  add(k, "resources", {"close"}, 4);
  add(k, "tray",
      {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
       "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
       "set_visible"},
      4);
  add(k, "webview", {"create_webview_window"}, 4);
  add(k, "webview", {"get_all_webviews"}, 12);
  add(k, "webview", {"internal_toggle_devtools"}, 8);
  add(k, "webview", {"webview_close"}, 4);
  add(k, "webview", {"webview_position", "webview_size"}, 8);
  add(k, "window",
      {"available_monitors",
       "current_monitor",
       "cursor_position",
       "get_all_windows",
       "inner_position",
       "inner_size",
       "internal_toggle_maximize",
       "is_always_on_top",
       "is_closable",
       "is_decorated",
       "is_enabled",
       "is_focused",
       "is_fullscreen",
       "is_maximizable",
       "is_maximized",
       "is_minimizable",
       "is_minimized",
       "is_resizable",
       "is_visible",
       "monitor_from_point",
       "outer_position",
       "outer_size",
       "primary_monitor",
       "scale_factor",
       "theme",
       "title"},
      8);
  return k;
}

// The table in its own order, with the number of entries of each key: this pins the
// keys, their byte order (the webview keys before the window keys, "inner_size" before
// "internal_toggle_maximize", "theme" before "title") and every per-key count.
TEST(ResolvedTable, KeysInByteOrderWithTheirCounts) {
  KeyCounts actual;
  size_t entries = 0;
  for (const auto& [key, list] : resolution().allowed) {
    actual.emplace_back(key, list.size());
    entries += list.size();
  }
  EXPECT_EQ(actual, expected_keys());
  // The 92 keys hold 536 entries. For example, the 26 window keys at 8 each contribute 208, and
  // the 22 menu keys at 4 each contribute 88.
  EXPECT_EQ(actual.size(), 92u);
  EXPECT_EQ(entries, 536u);
}

TEST(ResolvedTable, CommandsWithoutAKey) {
  // Each of these commands must be missing from the allowed table. http has no key at all even
  // though its manifest has a default set. "set_current_url" is checked without any "plugin:"
  // prefix.
  for (const char* key :
       {"plugin:deep-link|register", "plugin:deep-link|unregister", "plugin:opener|open_path",
        "plugin:app|app_hide", "plugin:app|app_show", "plugin:window|set_title",
        "plugin:window|close", "plugin:window|maximize", "plugin:window|toggle_maximize",
        "plugin:webview|webview_show", "plugin:webview|print", "plugin:http|fetch",
        "set_current_url"}) {
    EXPECT_FALSE(resolution().allowed.contains(key)) << key;
  }
}

// Every entry: in groups of four (local, the remote host, the second host, localhost),
// window pattern "*", no web-view pattern, no scope id. Entries of one pattern text share
// one compiled matcher, and so do the entries for the application's own commands.
TEST(ResolvedTable, EveryEntryHasTheCapabilityShape) {
  // The three remote patterns, in the order they follow the local entry within each group. The
  // first two are built by string-literal concatenation with build-defined macros.
  const std::vector<std::string> remotes = {
      KORVANE_REMOTE_URL "*", "https://" KORVANE_SECOND_HOST "/*", "http://localhost:*"};
  // Maps each pattern text, plus "glob *" for the window glob, to the addresses of its compiled
  // objects. A set of size one means every entry with that text shares a single object.
  std::map<std::string, std::set<const void*>> compiled;  // text -> its compiled objects
  for (const auto& [key, list] : resolution().allowed) {
    // A count that is not a multiple of four stops the test before the index arithmetic below
    // misreads the groups.
    ASSERT_EQ(list.size() % 4, 0u) << key;
    for (size_t i = 0; i < list.size(); ++i) {
      const auto& entry = list[i];
      if (i % 4 == 0) {
        EXPECT_TRUE(std::holds_alternative<LocalContent>(entry.context)) << key;
      } else {
        const auto* remote = std::get_if<RemoteContext>(&entry.context);
        ASSERT_TRUE(remote) << key;
        // i % 4 - 1 maps positions 1, 2 and 3 of each group to remotes 0, 1 and 2. For example, i
        // = 6 picks remotes[1].
        EXPECT_EQ(remote->pattern_text, remotes[i % 4 - 1]) << key;
        ASSERT_TRUE(remote->pattern);
        compiled[remote->pattern_text].insert(remote->pattern.get());
      }
      ASSERT_EQ(entry.windows.size(), 1u) << key;
      EXPECT_EQ(entry.windows[0].text, "*");
      ASSERT_TRUE(entry.windows[0].glob);
      // All window globs go under one key, so the check at the end demands a single compiled "*"
      // glob across the whole table.
      compiled["glob *"].insert(entry.windows[0].glob.get());
      EXPECT_TRUE(entry.webviews.empty()) << key;
      EXPECT_FALSE(entry.scope_id) << key;
    }
  }
  // The application's own commands form one group of four with the same order of contexts. Their
  // matchers must be the very objects the table uses.
  const auto& app = acl_test::authority().app_commands();
  ASSERT_EQ(app.size(), 4u);
  EXPECT_TRUE(std::holds_alternative<LocalContent>(app[0].context));
  for (size_t i = 1; i < 4; ++i) {
    const auto& remote = std::get<RemoteContext>(app[i].context);
    EXPECT_EQ(remote.pattern_text, remotes[i - 1]);
    compiled[remote.pattern_text].insert(remote.pattern.get());
  }
  // Exactly four texts are expected: the three remote patterns and the window glob.
  ASSERT_EQ(compiled.size(), 4u);
  std::set<const void*> all;
  for (const auto& [text, objects] : compiled) {
    EXPECT_EQ(objects.size(), 1u) << text;
    all.insert(objects.begin(), objects.end());
  }
  // The four shared objects must also be distinct, so no two texts share a matcher.
  EXPECT_EQ(all.size(), 4u);
}

TEST(ResolvedTable, DeniedTableAndScopes) {
  const auto& r = resolution();
  EXPECT_TRUE(r.denied.empty());
  EXPECT_TRUE(r.command_scopes.empty());
  EXPECT_TRUE(r.check_app_commands);
  // Only "opener" has a global scope. It holds the same four URL objects as its
  // "allow-default-urls" permission, with no deny values.
  ASSERT_EQ(r.global_scopes.size(), 1u);
  const auto* opener = acl_test::authority().global_scope("opener");
  ASSERT_TRUE(opener);
  std::vector<platform::Json> urls;
  for (const char* url : {"mailto:*", "tel:*", "http://*", "https://*"})
    urls.push_back({{"url", url}});
  EXPECT_EQ(opener->allow, urls);
  EXPECT_TRUE(opener->deny.empty());
  EXPECT_FALSE(acl_test::authority().global_scope("http"));
  // Looking up scope id 1 gives null, consistent with the empty command_scopes table.
  EXPECT_FALSE(acl_test::authority().command_scope(1));
}

}  // namespace
