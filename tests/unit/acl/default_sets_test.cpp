// The default permission set of every manifest, entry by entry in the order the set holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_context.h"

namespace {

using Entries = std::vector<std::string>;

// Each manifest's default set must hold exactly these identifiers in exactly this order. A
// reordered set fails here even when its members are unchanged.
TEST(DefaultPermissionSets, HoldTheirEntriesInTheirOwnOrder) {
  // Thirteen pairs of facility and expected default set, one per manifest. The "core" set names
  // other manifests' default sets as "<facility>:default". Every other set names the facility's
  // own "allow-" identifiers.
  const std::pair<const char*, Entries> sets[] = {
      {"core",
       {"core:path:default", "core:event:default", "core:window:default", "core:webview:default",
        "core:app:default", "core:image:default", "core:resources:default", "core:menu:default",
        "core:tray:default"}},
      {"core:app",
       {"allow-version", "allow-name", "allow-platform-version", "allow-identifier",
        "allow-bundle-type"}},
      {"core:event", {"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"}},
      {"core:image",
       {"allow-new", "allow-from-bytes", "allow-from-path", "allow-rgba", "allow-size"}},
      {"core:menu",
       {"allow-new",
        "allow-append",
        "allow-prepend",
        "allow-insert",
        "allow-remove",
        "allow-remove-at",
        "allow-items",
        "allow-get",
        "allow-popup",
        "allow-create-default",
        "allow-set-as-app-menu",
        "allow-set-as-window-menu",
        "allow-text",
        "allow-set-text",
        "allow-is-enabled",
        "allow-set-enabled",
        "allow-set-accelerator",
        "allow-set-as-windows-menu-for-nsapp",
        "allow-set-as-help-menu-for-nsapp",
        "allow-is-checked",
        "allow-set-checked",
        "allow-set-icon"}},
      {"core:path",
       {"allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join",
        "allow-dirname", "allow-extname", "allow-basename", "allow-is-absolute"}},
      {"core:resources", {"allow-close"}},
      {"core:tray",
       {"allow-new", "allow-get-by-id", "allow-remove-by-id", "allow-set-icon", "allow-set-menu",
        "allow-set-tooltip", "allow-set-title", "allow-set-visible", "allow-set-temp-dir-path",
        "allow-set-icon-as-template", "allow-set-show-menu-on-left-click"}},
      {"core:webview",
       {"allow-get-all-webviews", "allow-webview-position", "allow-webview-size",
        "allow-internal-toggle-devtools"}},
      {"core:window", {"allow-get-all-windows",    "allow-scale-factor",
                       "allow-inner-position",     "allow-outer-position",
                       "allow-inner-size",         "allow-outer-size",
                       "allow-is-fullscreen",      "allow-is-minimized",
                       "allow-is-maximized",       "allow-is-focused",
                       "allow-is-decorated",       "allow-is-resizable",
                       "allow-is-maximizable",     "allow-is-minimizable",
                       "allow-is-closable",        "allow-is-visible",
                       "allow-is-enabled",         "allow-title",
                       "allow-current-monitor",    "allow-primary-monitor",
                       "allow-monitor-from-point", "allow-available-monitors",
                       "allow-cursor-position",    "allow-theme",
                       "allow-is-always-on-top",   "allow-internal-toggle-maximize"}},
      {"deep-link", {"allow-get-current"}},
      {"http", {"allow-fetch", "allow-fetch-cancel", "allow-fetch-read-body", "allow-fetch-send"}},
      {"opener", {"allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"}},
  };
  const auto& manifests = acl_test::authority().manifests();
  // The counts are compared first because the loop below visits only the listed facilities.
  // Without this check, an extra manifest missing from this table would go unnoticed.
  EXPECT_EQ(manifests.size(), std::size(sets));
  for (const auto& [facility, entries] : sets) {
    auto manifest = manifests.find(facility);
    // ASSERT ends the test at the first unknown facility, since the lines below would dereference
    // the end iterator.
    ASSERT_NE(manifest, manifests.end()) << facility;
    // A manifest without a default set also ends the test, because default_set is dereferenced on
    // the next line.
    ASSERT_TRUE(manifest->second.default_set) << facility;
    // Vectors compare element by element, so both length and order count. Swapping "allow-listen"
    // and "allow-unlisten" in core:event would fail here.
    EXPECT_EQ(manifest->second.default_set->permissions, entries) << facility;
  }
}

}  // namespace
