// The application's own context, field by field: the configuration's head, window "main"
// (all 54 fields of its description), the security settings, the bundle icons, the plugin
// configuration and the package information.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/context.h"
#include "platform/window_config_fields.h"

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// Each text_of renders one field kind as the expected table writes it: strings quoted, booleans
// "on" or "off", doubles in default stream format, so 1024.0 prints "1024".
std::string text_of(const std::string& value) { return '"' + value + '"'; }
std::string text_of(bool value) { return value ? "on" : "off"; }
std::string text_of(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}
// JSON in its compact dump form, such as {"desktop":{"schemes":["korvane"]}}.
std::string text_of(const platform::Json& value) { return value.dump(); }
// A WindowUrl holds one of three alternatives; the final std::get is reached only after the app
// page and external cases were ruled out.
std::string text_of(const platform::WindowUrl& url) {
  if (auto* page = std::get_if<platform::AppPage>(&url)) return "app page " + page->path;
  if (auto* external = std::get_if<platform::ExternalUrl>(&url)) {
    return "external " + external->url.href();
  }
  return "custom protocol " + std::get<platform::CustomProtocolUrl>(url).url.href();
}
// An empty optional prints "unset"; otherwise the overload for its value type is used.
template <class T>
std::string text_of(const std::optional<T>& value) {
  return value ? text_of(*value) : "unset";
}
// Items are quoted and joined by ", " inside brackets, so {"a", "b"} gives ["a", "b"] and an empty
// list gives [].
std::string text_of(const std::vector<std::string>& list) {
  std::string text;
  for (const auto& item : list) text += (text.empty() ? "" : ", ") + text_of(item);
  return "[" + text + "]";
}

// Flattens the context into name and value texts in a fixed order, so the test can compare row by
// row and name the field that differs.
Rows rows_of(const platform::Context& context) {
  const auto& config = context.config;
  Rows rows = {
      {"productName", text_of(config.product_name)},
      {"version", text_of(config.version)},
      {"identifier", text_of(config.identifier)},
      {"windows", std::to_string(config.app.windows.size())},
  };
  // Without windows no "main." rows are added, and the test's size check fails.
  if (!config.app.windows.empty()) {
    const platform::WindowConfig& main = config.app.windows.front();
// KV_WINDOW_CONFIG_FIELDS calls KV_ROW once per field with its key, member and kind; KV_ROW turns
// the key into "main.<key>" and ignores the kind, so the rows follow the macro's field order,
// which the expected table must match.
#define KV_ROW(key, member, kind) rows.emplace_back("main." #key, text_of(main.member));
    KV_WINDOW_CONFIG_FIELDS(KV_ROW)
#undef KV_ROW
  }
  std::string plugins;
  // Each plugin name is followed by a space, in the order config.plugins iterates, which the
  // expected "deep-link opener " relies on.
  for (const auto& [name, value] : config.plugins) plugins += name + " ";
  const auto& version = context.package.version;
  rows.insert(
      rows.end(),
      {
          {"capabilities", text_of(config.app.security.capabilities)},
          {"csp", text_of(config.app.security.csp)},
          {"devCsp", text_of(config.app.security.dev_csp)},
          {"withGlobalApi", text_of(config.app.with_global_api)},
          {"bundle.icon", text_of(config.bundle.icons)},
          {"plugins", plugins},
          {"plugins.opener",
           config.plugins.contains("opener") ? text_of(config.plugins.at("opener")) : "absent"},
          {"plugins.deep-link", config.plugins.contains("deep-link")
                                    ? text_of(config.plugins.at("deep-link"))
                                    : "absent"},
          {"package.name", text_of(context.package.name)},
          {"package.version", std::to_string(version.major) + "." + std::to_string(version.minor) +
                                  "." + std::to_string(version.patch) + " pre '" + version.pre +
                                  "' build '" + version.build + "'"},
          {"package.authors", text_of(std::string(context.package.authors))},
          {"package.description", text_of(std::string(context.package.description))},
          {"package.name of the build", text_of(std::string(context.package.crate_name))},
      });
  return rows;
}

TEST(ApplicationContext, ConfigurationAndPackageInformationFieldByField) {
  const Rows expected = {
      {"productName", R"("Korvane Desktop")"},
      {"version", R"("1.0.0")"},
      {"identifier", text_of(std::string(KORVANE_IDENTIFIER))},
      {"windows", "1"},
      {"main.label", R"("main")"},
      {"main.create", "on"},
      {"main.url", "external " KORVANE_REMOTE_URL},
      {"main.userAgent", "unset"},
      {"main.dragDropEnabled", "on"},
      {"main.center", "off"},
      {"main.x", "unset"},
      {"main.y", "unset"},
      {"main.width", "1024"},
      {"main.height", "768"},
      {"main.minWidth", "unset"},
      {"main.minHeight", "unset"},
      {"main.maxWidth", "unset"},
      {"main.maxHeight", "unset"},
      {"main.preventOverflow", "unset"},
      {"main.resizable", "on"},
      {"main.maximizable", "on"},
      {"main.minimizable", "on"},
      {"main.closable", "on"},
      {"main.title", R"("Korvane")"},
      {"main.fullscreen", "off"},
      {"main.focus", "on"},
      {"main.focusable", "on"},
      {"main.transparent", "off"},
      {"main.maximized", "off"},
      {"main.visible", "on"},
      {"main.decorations", "on"},
      {"main.alwaysOnBottom", "off"},
      {"main.alwaysOnTop", "off"},
      {"main.visibleOnAllWorkspaces", "off"},
      {"main.contentProtected", "off"},
      {"main.skipTaskbar", "off"},
      {"main.windowClassname", "unset"},
      {"main.theme", "unset"},
      {"main.titleBarStyle", R"("Visible")"},
      {"main.trafficLightPosition", "unset"},
      {"main.hiddenTitle", "off"},
      {"main.acceptFirstMouse", "off"},
      {"main.tabbingIdentifier", "unset"},
      {"main.additionalBrowserArgs", "unset"},
      {"main.shadow", "on"},
      {"main.windowEffects", "unset"},
      {"main.incognito", "off"},
      {"main.parent", "unset"},
      {"main.proxyUrl", "unset"},
      {"main.zoomHotkeysEnabled", "off"},
      {"main.browserExtensionsEnabled", "off"},
      {"main.useHttpsScheme", "off"},
      {"main.devtools", "unset"},
      {"main.backgroundColor", "unset"},
      {"main.backgroundThrottling", "unset"},
      {"main.javascriptDisabled", "off"},
      {"main.allowLinkPreview", "on"},
      {"main.disableInputAccessoryView", "off"},
      {"capabilities", R"(["default"])"},
      {"csp", "unset"},
      {"devCsp", "unset"},
      {"withGlobalApi", "on"},
      {"bundle.icon", R"(["icons/icon.icns", "icons/icon.ico", "icons/128x128.png"])"},
      {"plugins", "deep-link opener "},
      {"plugins.opener", "{}"},
      {"plugins.deep-link", R"({"desktop":{"schemes":["korvane"]}})"},
      {"package.name", R"("Korvane Desktop")"},
      {"package.version", "1.0.0 pre '' build ''"},
      {"package.authors", text_of(std::string(KORVANE_COMPANY))},
      {"package.description", R"("The Korvane desktop app")"},
      {"package.name of the build", R"("Korvane")"},
  };
  const Rows actual = rows_of(create_application_context());
  // Checking the size first keeps the indexing below in range; each row is then compared by key
  // and by value, and a value mismatch names its expected key.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i].first, expected[i].first);
    EXPECT_EQ(actual[i].second, expected[i].second) << expected[i].first;
  }
}

}  // namespace
