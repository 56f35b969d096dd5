// The page-call transport: what reaches the host, with which origin, and what the page gets.
#include "gtk_fixture.h"
#include "platform/app_url.h"

namespace kvtest {
namespace {

using platform::gtk::web_view_of;

class PageCallTest : public GtkTest {
 protected:
  // Every test in this fixture sees the same asset map, so any AppPage{"index.html"} resolves to
  // this one small page.
  PageCallTest() {
    host.context_.assets = std::make_unique<MapAssets>(
        std::map<std::string, std::string>{{"/index.html", "<!doctype html><title>app</title>"}});
  }

  // Opens the top-frame fixture from `top`, with the sub-frame fixture from `sub`.
  platform::NativeWindow& open_pages(const HttpServer& top, const HttpServer& sub) {
    return open_loaded("main",
                       external(top.origin() + "/top.html?sub=" + sub.origin() + "/sub.html"));
  }
};

TEST_F(PageCallTest, CallsCarryTheFrameOriginThatTheEngineReports) {
  HttpServer top("127.0.0.1");
  HttpServer sub("localhost");
  auto& window = open_pages(top, sub);
  WebKitWebView* view = web_view_of(window);

  // The host's echo answer wraps the command name and the payload it received, as the next check
  // expects.
  auto answer = run_js(view, "return await __KORVANE_INTERNALS__.invoke('echo', {x: 1});");
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(*answer, (platform::Json{{"command", "echo"}, {"payload", {{"x", 1}}}}));
  const RecordedCall* call = host.last_call("echo");
  ASSERT_NE(call, nullptr);
  // An http page is not local content, and the recorded origin must be exactly top.origin().
  EXPECT_FALSE(call->origin.local);
  EXPECT_EQ(call->origin.url, top.origin());
  EXPECT_EQ(call->window, "main");
  EXPECT_EQ(call->webview, "main");
  // The host is expected to receive the call on the GTK main thread.
  EXPECT_TRUE(call->on_main_thread);

  // The cross-origin sub-frame is judged by its own origin.
  ASSERT_TRUE(spin_until([&] { return host.has_call("sub-call"); }));
  // The sub-frame's call arrives on its own schedule, hence the wait above. Its origin must be the
  // localhost server's, not that of the page embedding it.
  EXPECT_FALSE(host.last_call("sub-call")->origin.local);
  EXPECT_EQ(host.last_call("sub-call")->origin.url, sub.origin());
}

TEST_F(PageCallTest, PageScriptCannotForgeTheOrigin) {
  HttpServer top("127.0.0.1");
  auto& window = open_loaded("main", external(top.origin() + "/top.html"));
  // The script writes an Origin header that names the app scheme. The call is still answered 200,
  // but it must be recorded as non-local with the top server's origin, whatever the headers say.
  auto status = run_js(web_view_of(window), R"(
    const r = await fetch('ipc://localhost/forged', {
      method: 'POST',
      headers: {'Content-Type': 'application/json', 'Origin': 'app://localhost'},
      body: '{}'});
    return r.status;)");
  ASSERT_TRUE(status) << status.error();
  EXPECT_EQ(*status, 200);
  const RecordedCall* call = host.last_call("forged");
  ASSERT_NE(call, nullptr);
  EXPECT_FALSE(call->origin.local);
  EXPECT_EQ(call->origin.url, top.origin());
}

TEST_F(PageCallTest, RefusesWhatIsNotAPostCallWithoutSideEffect) {
  HttpServer top("127.0.0.1");
  auto& window = open_loaded("main", external(top.origin() + "/top.html"));
  // The name only labels failures, and the request text is spliced into a fetch call.
  struct Case {
    const char* name;
    const char* request;  // fetch options
    int status;
  };
  // A wrong method gives 405, a non-JSON content type gives 415, and an unparsable JSON body gives
  // 400.
  for (const Case& c : {
           Case{"GET", "{method: 'GET'}", 405},
           Case{"PUT", "{method: 'PUT', body: '{}'}", 405},
           Case{"text body", "{method: 'POST', headers: {'Content-Type': 'text/plain'}, body: 'x'}",
                415},
           Case{"bad JSON",
                "{method: 'POST', headers: {'Content-Type': 'application/json'}, body: '{'}", 400},
       }) {
    // The request text is pasted into the script source, so it must be a valid JavaScript object
    // literal. The script answers [status, body text].
    auto status = run_js(web_view_of(window),
                         std::string("const r = await fetch('ipc://localhost/refused', ") +
                             c.request + "); return [r.status, await r.text()];");
    ASSERT_TRUE(status) << c.name << ": " << status.error();
    EXPECT_EQ((*status)[0], c.status) << c.name;
    // Each refusal must carry a non-empty explanatory body.
    EXPECT_FALSE((*status)[1].get<std::string>().empty()) << c.name;
  }
  // None of the four refused requests may reach the host's record of calls.
  EXPECT_FALSE(host.has_call("refused"));
}

TEST_F(PageCallTest, BytesTravelWholeBothWays) {
  HttpServer top("127.0.0.1");
  auto& window = open_loaded("main", external(top.origin() + "/top.html"));
  // This must match the 300000 written into the script below.
  constexpr size_t kSize = 300000;
  // Byte i is (7i + i/512) mod 256. For example, i=1 gives 7, and i=512 gives 3585 & 255 = 1
  // rather than 0. The sequence therefore does not repeat every 256 bytes, so a shifted or
  // repeated chunk fails the comparison.
  auto sum = run_js(web_view_of(window), R"(
    const sent = new Uint8Array(300000).map((_, i) => (i * 7 + (i >> 9)) & 255);
    const back = new Uint8Array(await __KORVANE_INTERNALS__.invoke('bytes', sent));
    return [back.length, back.every((b, i) => b === sent[i])];)");
  ASSERT_TRUE(sum) << sum.error();
  // The script answers the returned length and whether every byte matched.
  EXPECT_EQ(*sum, (platform::Json{kSize, true}));
  const RecordedCall* call = host.last_call("bytes");
  ASSERT_NE(call, nullptr);
  // The Uint8Array must reach the host as the Bytes alternative of the payload; std::get throws if
  // it arrived as anything else.
  const auto& bytes = std::get<platform::Bytes>(call->payload);
  ASSERT_EQ(bytes.size(), kSize);
  for (size_t i = 0; i < kSize; ++i) {
    // ASSERT stops at the first wrong byte and reports its index, instead of up to 300000
    // failures.
    ASSERT_EQ(bytes[i], static_cast<uint8_t>((i * 7 + (i >> 9)) & 255)) << "byte " << i;
  }
}

// A refused call is answered from its head, its body unread (even one the engine could not
// hand over: a Blob); an admitted body is taken up to the cap and refused past it.
TEST_F(PageCallTest, RefusedBodiesStayUnreadAndAdmittedOnesAreCapped) {
  // The host refuses commands named here.
  host.refused = {"refused"};
  HttpServer top("127.0.0.1");
  auto& window = open_loaded("main", external(top.origin() + "/top.html"));
  // The prefix ends in "return await ", and each case appends one call expression. cap is 16 << 20
  // = 16777216 bytes. An OK answer yields its body length; any other answer yields its text.
  const std::string call = R"(
    const call = async (command, body) => {
      const r = await fetch('ipc://localhost/' + command, {method: 'POST',
          headers: {'Content-Type': 'application/octet-stream'}, body});
      return [r.status, r.ok ? (await r.arrayBuffer()).byteLength : await r.text()];
    };
    const cap = 16 << 20;
    return await )";
  struct Case {
    const char* call;
    platform::Json answer;
  };
  // The refused command sends a Blob one byte over the cap, yet gets 400, not 413, so refusal is
  // decided before any body is read. Exactly cap bytes are admitted, and the answer is
  // kMaxCallBody bytes long. One byte more gives 413 with kCallBodyTooLarge as text.
  for (const Case& c : {
           Case{"call('refused', new Blob([new Uint8Array(cap + 1)]))",
                {400, "Command refused not allowed by ACL"}},
           Case{"call('at-cap', new Uint8Array(cap))", {200, platform::kMaxCallBody}},
           Case{"call('past-cap', new Uint8Array(cap + 1))", {413, platform::kCallBodyTooLarge}},
       }) {
    auto answer = run_js(web_view_of(window), call + c.call + ";");
    ASSERT_TRUE(answer) << c.call << ": " << answer.error();
    EXPECT_EQ(*answer, c.answer) << c.call;
  }
  // Neither the refused call nor the oversized one is recorded.
  EXPECT_FALSE(host.has_call("refused"));
  EXPECT_FALSE(host.has_call("past-cap"));
}

TEST_F(PageCallTest, LocalContentAndAnswersLaterFromAnotherThread) {
  // The host answers from a worker thread, after the call has returned.
  std::vector<std::thread> workers;
  // The PageCall is moved into a new thread, so this callback returns before any reply. resolve or
  // reject then runs on the worker.
  host.answer = [&](platform::PageCall& call) {
    workers.emplace_back([reply = std::move(call)]() mutable {
      // The rejection text contains quotes, so the test also checks that it arrives unaltered.
      if (reply.command() == "fail") return reply.reject("refused: \"quoted\"");
      reply.resolve(platform::Json{{"answered", "later"}});
    });
  };
  // This is an app page, so the recorded origin must be local.
  auto& window = open_loaded("main", platform::AppPage{"index.html"});
  WebKitWebView* view = web_view_of(window);
  auto answer = run_js(view, "return await __KORVANE_INTERNALS__.invoke('later');");
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(*answer, (platform::Json{{"answered", "later"}}));
  ASSERT_TRUE(host.has_call("later"));
  EXPECT_TRUE(host.last_call("later")->origin.local);

  // The value passed to reject arrives in catch as the thrown value. 'resolved' marks a promise
  // that resolved instead.
  auto refusal = run_js(view, R"(
    try { await __KORVANE_INTERNALS__.invoke('fail'); return 'resolved'; }
    catch (e) { return e; })");
  ASSERT_TRUE(refusal) << refusal.error();
  EXPECT_EQ(*refusal, "refused: \"quoted\"");
  // The lambda captures workers by reference and adds threads to it. Each thread must be joined
  // before the vector is destroyed, because destroying a joinable std::thread terminates the
  // program.
  for (auto& w : workers) w.join();
}

TEST_F(PageCallTest, PageInterfaceCarriesLabelsAndAPageToken) {
  auto& window = open_loaded("main", platform::AppPage{"index.html"});
  const char* read = R"(
    const k = window.__KORVANE_INTERNALS__;
    return [k.metadata.currentWindow.label, k.metadata.currentWebview.label, k.pageToken];)";
  auto first = run_js(web_view_of(window), read);
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ((*first)[0], "main");
  EXPECT_EQ((*first)[1], "main");
  // The page token is expected to be 32 characters long.
  EXPECT_EQ((*first)[2].get<std::string>().size(), 32u);

  webkit_web_view_reload(web_view_of(window));
  // The earlier load's record is emptied so that it cannot satisfy the wait for the reload.
  host.loaded.clear();
  wait_loaded(window);
  auto second = run_js(web_view_of(window), read);
  ASSERT_TRUE(second) << second.error();
  // The labels stay the same across the reload; only the token must differ.
  EXPECT_NE((*second)[2], (*first)[2]) << "a new document gets a new token";
}

class AssetSchemeTest : public GtkTest {
 protected:
  // Two assets besides the page test content types: one JSON and one CSS.
  AssetSchemeTest() {
    host.context_.assets = std::make_unique<MapAssets>(
        std::map<std::string, std::string>{{"/index.html", "<!doctype html><title>app</title>"},
                                           {"/data/info.json", R"({"ok":true})"},
                                           {"/style.css", "p{}"}});
  }
};

// Fetched from a page of the asset scheme itself.
TEST_F(AssetSchemeTest, ServesKeysWithTheirTypeAndAnswers404ForOthers) {
  auto& window = open_loaded("main", platform::AppPage{"index.html"});
  struct Case {
    const char* path;
    int status;
    const char* type;
    const char* body;
  };
  // Content-Type follows the key's extension. For a path with no key, only the 404 status is
  // checked.
  for (const Case& c :
       {Case{"data/info.json", 200, "application/json", R"({"ok":true})"},
        Case{"style.css", 200, "text/css", "p{}"}, Case{"missing.html", 404, nullptr, nullptr}}) {
    // The fetch runs from the app page to its own scheme.
    auto got = run_js(web_view_of(window),
                      std::string("const r = await fetch('app://localhost/") + c.path +
                          "'); return [r.status, r.headers.get('Content-Type'), await r.text()];");
    ASSERT_TRUE(got) << c.path << ": " << got.error();
    EXPECT_EQ((*got)[0], c.status) << c.path;
    if (c.type) {
      EXPECT_EQ((*got)[1], c.type) << c.path;
      EXPECT_EQ((*got)[2], c.body) << c.path;
    }
  }
  // The fetches must not navigate; the window stays on index.html.
  EXPECT_EQ(window.url(), platform::app_page_url("index.html"));
}

}  // namespace
}  // namespace kvtest
