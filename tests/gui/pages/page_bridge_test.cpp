// The hand-over of page calls from the page's script world to the program's: a page script
// can neither take the channel nor steer where the calls go.
#include "gtk_fixture.h"

namespace kvtest {
namespace {

using platform::Json;
using platform::gtk::web_view_of;

// Fixture that serves one local page, index.html, from an in-memory asset map, so every call comes
// from local content.
class PageBridgeTest : public GtkTest {
 protected:
  PageBridgeTest() {
    host.context_.assets = std::make_unique<MapAssets>(
        std::map<std::string, std::string>{{"/index.html", "<!doctype html><title>app</title>"}});
  }
  WebKitWebView* open_page() {
    return web_view_of(open_loaded("main", platform::AppPage{"index.html"}));
  }
};

// The script patches dispatchEvent, addEventListener, the CustomEvent detail getter and array
// iteration to record any MessagePort or iteration it is shown. It then offers a port of its own
// and asks for the real one again, so any part of the hand-over still reachable from the page
// would show up.
TEST_F(PageBridgeTest, PageScriptsNeverHoldTheChannel) {
  WebKitWebView* view = open_page();
  // Replaces what a bridge might use at call time, noting every port it is shown.
  auto seen = run_js(view, R"(
    window.ports = [];
    const note = (target) => { if (target instanceof MessagePort) ports.push(target); };
    const dispatch = EventTarget.prototype.dispatchEvent;
    EventTarget.prototype.dispatchEvent = function (e) { note(this); return dispatch.call(this, e); };
    const listen = EventTarget.prototype.addEventListener;
    EventTarget.prototype.addEventListener = function (...a) { note(this); return listen.apply(this, a); };
    const detail = Object.getOwnPropertyDescriptor(CustomEvent.prototype, "detail").get;
    Object.defineProperty(CustomEvent.prototype, "detail", {
      get() { note(this.target); note(this.currentTarget); return detail.call(this); } });

    // A late offer of a port of the page's own, and a late request for the real one.
    const own = new MessageChannel().port1;
    const taken = !document.dispatchEvent(
      new MessageEvent("korvane:ipc-offer", { ports: [own], cancelable: true }));
    let offers = 0;
    document.addEventListener("korvane:ipc-offer", () => ++offers);
    document.dispatchEvent(new Event("korvane:ipc-ready"));

    const sent = new Uint8Array([7, 8]);
    const iterate = Array.prototype[Symbol.iterator];
    Array.prototype[Symbol.iterator] = function () { ports.push("iterated"); return iterate.call(this); };
    const answer = await __KORVANE_INTERNALS__.invoke("echo", { x: 1 });
    const bytes = new Uint8Array(await __KORVANE_INTERNALS__.invoke("bytes", sent));
    let refusal;
    try { await __KORVANE_INTERNALS__.invoke("fail"); } catch (e) { refusal = e; }
    Array.prototype[Symbol.iterator] = iterate;
    return { taken, offers, answer, bytes: Array.from(bytes), refusal, ports: ports.map(String) };)");
  // On failure, the script's error text is printed.
  ASSERT_TRUE(seen) << seen.error();
  // "taken" false means the page's late offer was not accepted, and "offers" 0 means the late
  // ready request drew no new offer. An empty "ports" list means no patched hook saw a MessagePort
  // and no array was iterated while calls ran. The other fields show that calls still answered,
  // carried bytes and rejected.
  EXPECT_EQ(*seen, (Json{{"taken", false},
                         {"offers", 0},
                         {"answer", {{"command", "echo"}, {"payload", {{"x", 1}}}}},
                         {"bytes", {7, 8}},
                         {"refusal", "nope"},
                         {"ports", Json::array()}}));
}

TEST_F(PageBridgeTest, CommandNamesStayInsideTheCallScheme) {
  WebKitWebView* view = open_page();
  // An absolute URL, dot segments, a query with a fragment, and a percent escape: each must reach
  // the host unchanged as the command name.
  const std::vector<std::string> names = {"http://127.0.0.1:1/x", "../../x", "a/b?c#d", "%41"};
  // Json(names).dump() yields a script array literal, and each call is awaited in turn, so
  // host.calls keeps the same order as names.
  auto sent = run_js(view, "for (const name of " + Json(names).dump() +
                               ") await __KORVANE_INTERNALS__.invoke(name); return true;");
  ASSERT_TRUE(sent) << sent.error();
  ASSERT_EQ(host.calls.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(host.calls[i].command, names[i]);
    // Whatever the name looks like, the call is still judged as coming from local content.
    EXPECT_TRUE(host.calls[i].origin.local) << names[i];
  }
}

}  // namespace
}  // namespace kvtest
