/*
 * Builds, for each test, an application from the standard context with its configured windows
 * removed. Its assets are wrapped so the offline page probes the local server, and the opener
 * plugin is added on the GTK backend. Tests open windows by label, and the helpers find a label's
 * web view, read its address, run scripts in it and poll conditions through spin_until. The
 * destructor closes every window and waits up to five seconds for them to go.
 */
#include "pages_test.h"

#include <memory>

#include "offline_page_assets.h"
#include "platform/facilities/opener.h"
#include "platform/gtk/backend.h"

namespace kv_test {

PagesTest::PagesTest(std::map<std::string, std::string> pages, bool intercept_link_clicks)
    : server(std::move(pages)) {
  auto context = create_application_context();
  // With no configured windows, only the windows a test opens exist.
  context.config.app.windows.clear();
  context.assets =
      std::make_unique<OfflinePageAssets>(std::move(context.assets), KORVANE_REMOTE_URL, remote());
  platform::Builder builder;
  builder.plugin(std::make_unique<platform::OpenerPlugin>(intercept_link_clicks));
  auto built = std::move(builder).build(std::move(context), platform::gtk::make_backend());
  // A failed build throws from the constructor, so the test body never runs.
  if (!built) throw std::runtime_error(built.error().message);
  app = *built;
}

PagesTest::~PagesTest() {
  // Close results are ignored; the spin below limits how long teardown waits.
  for (auto& [label, window] : app->windows()) (void)window.close();
  kvtest::spin_until([&] { return app->windows().empty(); }, std::chrono::seconds(5));
}

void PagesTest::open(const std::string& label, platform::WindowUrl url) {
  platform::WindowConfig config;
  config.label = label;
  config.url = std::move(url);
  auto window = platform::WindowBuilder(*app, config).build();
  // On failure, ASSERT returns from open only, skipping the wait for load.
  ASSERT_TRUE(window) << window.error().message;
  wait_loaded(label);
}

void PagesTest::wait_loaded(const std::string& label) {
  EXPECT_TRUE(kvtest::spin_until([&] {
    auto* v = view(label);
    // A missing view counts as still loading, since the window may not exist yet.
    return v && !webkit_web_view_is_loading(v);
  })) << label
      << " did not load";
}

WebKitWebView* PagesTest::view(const std::string& label) const {
  auto window = app->get_window(label);
  auto native = window ? window->native() : nullptr;
  return native ? platform::gtk::web_view_of(*native) : nullptr;
}

std::string PagesTest::address(const std::string& label) const {
  auto* v = view(label);
  const char* uri = v ? webkit_web_view_get_uri(v) : nullptr;
  // Returns an empty string when there is no view or no address.
  return uri ? uri : "";
}

std::expected<platform::Json, std::string> PagesTest::js(const std::string& label,
                                                         const std::string& body) {
  return kvtest::run_js(view(label), body);
}

bool PagesTest::wait_for(const std::string& label, const std::string& condition) {
  return kvtest::spin_until([&] {
    auto held = js(label, "return Boolean(" + condition + ");");
    // A script error or any value other than true counts as not holding; Boolean() turns the
    // condition into true or false first.
    return held && *held == true;
  });
}

}  // namespace kv_test
