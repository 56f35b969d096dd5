// The HTTP facility's page script, as the context ships it, run in a real page against a
// stand-in page interface that records the commands it is asked to call.
#include "pages_test.h"

namespace kv_test {
namespace {

using platform::Json;

// Runs the script under test with `window.__KORVANE__` replaced by a recorder: `sent` lists
// [command, args] of every call; fetch_send waits until `window.sendAnswer` is called.
const std::string kRecorder = R"(
  window.sent = [];
  const answers = {
    "plugin:http|fetch": 7,
    "plugin:http|fetch_read_body": new TextEncoder().encode("hi").buffer,
    "plugin:http|fetch_cancel": null,
  };
  const head = { status: 200, statusText: "OK", headers: [["x-kind", "test"]],
                 url: "https://example.com/x", rid: 8 };
  const korvane = {
    invoke: (command, args) => {
      sent.push([command, args]);
      if (command !== "plugin:http|fetch_send") return Promise.resolve(answers[command]);
      return new Promise((resolve) => { window.sendAnswer = () => resolve(head); });
    },
  };
  new Function("window", script)({ __KORVANE__: korvane });
  window.http = korvane.http;
)";

class HttpScript : public PagesTest {
 protected:
  // Opens "main" on a blank page, then runs the context's third page script against the recorder;
  // the script text is embedded as a JSON string literal so that its quotes and line breaks
  // survive.
  void SetUp() override {
    open("main", platform::ExternalUrl{*platform::Url::parse(server.url("/blank"))});
    auto context = create_application_context();
    // Four scripts are expected, so a change in their number fails here instead of silently
    // testing another script at index 2.
    ASSERT_EQ(context.page_scripts.size(), 4u);
    const std::string script(context.page_scripts[2]);
    auto installed = js("main", "const script = " + Json(script).dump() + ";" + kRecorder +
                                    "return typeof http.fetch;");
    ASSERT_TRUE(installed) << installed.error();
    // "function" shows that the script put `http` on the object it was handed.
    ASSERT_EQ(*installed, "function");
  }
};

// The recorder answers fetch with rid 7 and the head with rid 8, so the calls must go fetch, then
// fetch_send on 7, then fetch_read_body on 8, and the body "hi" is the recorder's bytes.
TEST_F(HttpScript, FetchSendsTheRequestThenReadsTheHeadAndTheBody) {
  auto fetched = js("main", R"(
    const response = http.fetch("https://example.com/x", { headers: { accept: "text/plain" } });
    while (!window.sendAnswer) await new Promise((r) => setTimeout(r, 1));
    sendAnswer();
    const r = await response;
    return { status: r.status, kind: r.headers.get("x-kind"), url: r.url, body: await r.text(),
             sent };)");
  ASSERT_TRUE(fetched) << fetched.error();
  EXPECT_EQ((*fetched)["status"], 200);
  EXPECT_EQ((*fetched)["kind"], "test");
  EXPECT_EQ((*fetched)["url"], "https://example.com/x");
  EXPECT_EQ((*fetched)["body"], "hi");
  const Json& sent = (*fetched)["sent"];
  ASSERT_EQ(sent.size(), 3u) << sent.dump();
  EXPECT_EQ(sent[0][0], "plugin:http|fetch");
  // With no method given the request is GET, and the headers object becomes a list of [name,
  // value] pairs.
  EXPECT_EQ(sent[0][1]["clientConfig"]["method"], "GET");
  EXPECT_EQ(sent[0][1]["clientConfig"]["url"], "https://example.com/x");
  EXPECT_EQ(sent[0][1]["clientConfig"]["headers"],
            Json::array({Json::array({"accept", "text/plain"})}));
  EXPECT_EQ(sent[1], Json::array({"plugin:http|fetch_send", {{"rid", 7}}}));
  EXPECT_EQ(sent[2], Json::array({"plugin:http|fetch_read_body", {{"rid", 8}}}));
}

// Aborting after fetch_send was called but before its answer must reject with AbortError and
// cancel rid 7, with no body read.
TEST_F(HttpScript, AbortWhileWaitingCancelsTheRequest) {
  auto aborted = js("main", R"(
    const controller = new AbortController();
    const response = http.fetch("https://example.com/x", { signal: controller.signal });
    while (!window.sendAnswer) await new Promise((r) => setTimeout(r, 1));
    controller.abort();
    sendAnswer();
    const error = await response.then(() => "resolved", (e) => e.name);
    return { error, sent: sent.map(([command, args]) => [command, args.rid ?? null]) };)");
  ASSERT_TRUE(aborted) << aborted.error();
  EXPECT_EQ((*aborted)["error"], "AbortError");
  EXPECT_EQ((*aborted)["sent"], Json::array({Json::array({"plugin:http|fetch", nullptr}),
                                             Json::array({"plugin:http|fetch_send", 7}),
                                             Json::array({"plugin:http|fetch_cancel", 7})}));
}

}  // namespace
}  // namespace kv_test
