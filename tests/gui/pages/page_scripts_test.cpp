// The page-side scripts in real web views: every top-level page gets the four, a
// sub-frame none; events between pages and the program.
#include "pages_test.h"

namespace kv_test {
namespace {

using platform::Json;

// The top page registers an event listener while parsing, collects messages posted to it, and
// embeds sub.html in an iframe.
const std::string kTop = R"(<!doctype html><title>top</title><script>
  // Listens while the document is parsed, as early as a page can.
  window.early = [];
  __KORVANE__.event.listen("single-instance", (e) => early.push(e.payload)).catch(() => {});
  window.reports = [];
  addEventListener("message", (e) => reports.push(e.data));
  const frame = document.createElement("iframe");
  frame.src = "/sub.html";
  document.documentElement.appendChild(frame);
</script>)";
// The sub-frame reports the type of both page globals to its parent.
const std::string kSub = R"(<!doctype html><title>sub</title><script>
  parent.postMessage({ korvane: typeof window.__KORVANE__,
                       internals: typeof window.__KORVANE_INTERNALS__ }, "*");
</script>)";

class PageScripts : public PagesTest {
 protected:
  // top uses the host "localhost"; it is used both by SetUp and for the second window.
  PageScripts()
      : PagesTest({{"/top.html", kTop}, {"/sub.html", kSub}}),
        top(server.url("/top.html", "localhost")) {}
  void SetUp() override { open("main", platform::ExternalUrl{*platform::Url::parse(top)}); }
  std::string top;
};

TEST_F(PageScripts, RunTimeWindowGetsTheFourScriptsAndSubFramesNone) {
  // Twelve keys in a fixed order; the comparison is between Json arrays, so order counts.
  const Json keys = {"invoke", "event", "app",  "path",     "window", "webview",
                     "image",  "menu",  "tray", "deepLink", "http",   "opener"};
  EXPECT_EQ(js("main", "return Object.keys(window.__KORVANE__);").value_or(nullptr), keys);

  // Opens a second window at the same address from the page itself; it must see the same keys.
  auto created = js("main", "await __KORVANE__.webview.WebviewWindow.create('view-1', {url: '" +
                                top + "'}); return true;");
  ASSERT_TRUE(created) << created.error();
  wait_loaded("view-1");
  EXPECT_EQ(js("view-1", "return Object.keys(window.__KORVANE__);").value_or(nullptr), keys);

  // In both windows, the iframe reported "undefined" for both globals.
  for (const char* label : {"main", "view-1"}) {
    ASSERT_TRUE(wait_for(label, "reports.length > 0")) << label;
    EXPECT_EQ(js(label, "return reports;").value_or(nullptr),
              (Json{{{"korvane", "undefined"}, {"internals", "undefined"}}}))
        << label;
  }
}

TEST_F(PageScripts, AllowedPageListensToApplicationEvents) {
  auto listening = js("main", R"(
    window.got = [];
    await __KORVANE__.event.listen("single-instance", (e) => got.push(e.payload));
    return true;)");
  ASSERT_TRUE(listening) << listening.error();

  // One emit with a two-element payload must reach both the parse-time listener and the later one
  // exactly once.
  ASSERT_TRUE(app->emit("single-instance", Json{"korvane", "--flag"}));
  ASSERT_TRUE(wait_for("main", "got.length === 1 && early.length === 1"));
  const auto once = Json::array({Json{"korvane", "--flag"}});
  EXPECT_EQ(js("main", "return got;").value_or(nullptr), once);
  EXPECT_EQ(js("main", "return early;").value_or(nullptr), once);

  // After a reload the new document hears nothing meant for the old one.
  webkit_web_view_reload(view("main"));
  wait_loaded("main");
  // got is reset because the reloaded document starts without it. Only the new document's
  // parse-time listener should then hear "again".
  ASSERT_TRUE(js("main", "window.got = []; return true;"));
  ASSERT_TRUE(app->emit("single-instance", Json{"again"}));
  ASSERT_TRUE(wait_for("main", "early.length === 1"));
  EXPECT_EQ(js("main", "return [got, early];").value_or(nullptr),
            (Json{Json::array(), Json::array({Json{"again"}})}));
}

TEST_F(PageScripts, PageOutsideTheCapabilityCannotListen) {
  open("other", platform::ExternalUrl{*platform::Url::parse(server.url("/top.html"))});
  // A rejected script comes back as an error, which is why ASSERT_FALSE is used.
  auto refused = js("other", "await __KORVANE__.event.listen('single-instance', () => {});");
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("not allowed"), std::string::npos) << refused.error();
}

TEST_F(PageScripts, HttpFacilityCallsAreRefused) {
  auto fetched =
      js("main", "await __KORVANE__.http.fetch('" + server.url("/", "localhost") + "');");
  ASSERT_FALSE(fetched);
  EXPECT_NE(fetched.error().find("plugin:http|fetch not allowed"), std::string::npos)
      << fetched.error();
}

TEST_F(PageScripts, PageEmitReachesTheProgramsListener) {
  std::vector<std::string> heard;
  app->listen("logout-happened", [&](const platform::Event& e) { heard.push_back(e.payload); });
  auto emitted = js("main", "await __KORVANE__.event.emit('logout-happened', {user: 'a'});");
  ASSERT_TRUE(emitted) << emitted.error();
  // Spins because delivery to the program's listener is not assumed to happen before the script
  // call returns.
  ASSERT_TRUE(kvtest::spin_until([&] { return !heard.empty(); }));
  EXPECT_EQ(heard, std::vector<std::string>{R"({"user":"a"})"});
}

}  // namespace
}  // namespace kv_test
