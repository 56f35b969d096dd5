// Hostile pages in real web views of the application's own context: a refused origin is
// answered from the request head, bodies are bounded in size and nesting, and a frame cannot
// touch the listeners of another page.
#include <cstring>
#include <fstream>

#include "pages_test.h"
#include "platform/json_bounds.h"
#include "platform/page_call.h"

namespace kv_test {
namespace {

using platform::Json;

// Raw page calls, as a page that bypasses the page interface makes them.
const std::string kCalls = R"(
  const call = async (command, body, type = "application/json") => {
    const r = await fetch("ipc://localhost/" + encodeURIComponent(command),
                          {method: "POST", headers: {"Content-Type": type}, body});
    return [r.status, await r.text()];
  };
  const deep = (levels) => "[".repeat(levels) + "]".repeat(levels);
  const big = (mib) => '{"event":"e","payload":"' + "x".repeat(mib << 20) + '"}';
)";

// A page whose same-origin sub-frame has scripts of its own.
const std::string kFrames = R"(<!doctype html><title>frames</title>
  <iframe src="/frame.html"></iframe>)";
const std::string kFrame = "<!doctype html><title>frame</title><script>" + kCalls + R"(
  // Another token than the page's, the page's handler id.
  window.attack = async () => [
    await call("plugin:event|listen",
               JSON.stringify({event: "single-instance", handler: 1, token: "forged"})),
    await call("plugin:event|unlisten",
               JSON.stringify({event: "single-instance", eventId: 1, token: "forged"})),
    await call("plugin:event|unlisten", JSON.stringify({event: "single-instance", eventId: 1})),
  ];
</script>)";

// Kilobytes of the process's resident set: "VmRSS:" now, "VmHWM:" its peak.
long status_kb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with(key)) return std::atol(line.c_str() + std::strlen(key));
  }
  return -1;
}

// Starts the peak of the resident set afresh at its present size.
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

class HostilePages : public PagesTest {
 protected:
  HostilePages() : PagesTest({{"/frames.html", kFrames}, {"/frame.html", kFrame}}) {}
  void open_at(const std::string& label, const std::string& host, const std::string& path) {
    open(label, platform::ExternalUrl{*platform::Url::parse(server.url(path, host))});
  }
  std::expected<Json, std::string> raw(const std::string& label, const std::string& body) {
    return js(label, kCalls + body);
  }
};

const std::string kRefusedEmit = "Command plugin:event|emit not allowed by ACL";
const std::string kTooDeep(platform::kJsonTooDeep);
const std::string kTooLarge(platform::kCallBodyTooLarge);

TEST_F(HostilePages, OriginsAndAttacks) {
  open_at("refused", "127.0.0.1", "/page");
  open_at("admitted", "localhost", "/page");
  struct Case {
    const char* window;
    const char* attack;
    std::string call;  // a script expression of [status, text]
    int status;
    std::string text;
  };
  const Case cases[] = {
      {"refused", "body past the cap", "call('plugin:event|emit', big(17))", 400, kRefusedEmit},
      {"refused", "Blob body", "call('plugin:event|emit', new Blob([big(1)]))", 400, kRefusedEmit},
      {"refused", "deep JSON",
       "call('plugin:event|emit', '{\"event\":\"e\",\"payload\":' + deep(50000) + '}')", 400,
       kRefusedEmit},
      {"refused", "no JSON at all", "call('plugin:event|emit', 'x', 'text/plain')", 400,
       kRefusedEmit},
      {"refused", "the application's command",
       "call('set_current_url', '{\"url\":\"https://example.com/\"}')", 400,
       "Command set_current_url not allowed by ACL"},
      {"admitted", "JSON body past the cap", "call('plugin:event|emit', big(17))", 413, kTooLarge},
      {"admitted", "bytes past the cap",
       "call('plugin:event|emit', new Uint8Array((16 << 20) + 1), 'application/octet-stream')", 413,
       kTooLarge},
      {"admitted", "emit 50,000 levels deep",
       "call('plugin:event|emit', '{\"event\":\"e\",\"payload\":' + deep(50000) + '}')", 400,
       kTooDeep},
      {"admitted", "emit_to 50,000 levels deep",
       "call('plugin:event|emit_to', '{\"event\":\"e\",\"target\":\"main\",\"payload\":' + "
       "deep(50000) + '}')",
       400, kTooDeep},
      {"admitted", "preventOverflow 400,000 levels deep",
       "call('plugin:webview|create_webview_window', '{\"options\":{\"label\":\"deep\","
       "\"url\":\"bootstrap.html\",\"preventOverflow\":' + deep(400000) + '}}')",
       400, kTooDeep},
  };
  for (const auto& c : cases) {
    auto answer = raw(c.window, "return await " + c.call + ";");
    ASSERT_TRUE(answer) << c.window << " / " << c.attack << ": " << answer.error();
    EXPECT_EQ(*answer, (Json{c.status, c.text})) << c.window << " / " << c.attack;
  }
  // The program held: it answers, and made no window.
  EXPECT_EQ(js("admitted", "return await __KORVANE__.app.getName();").value_or(nullptr),
            "Korvane Desktop");
  EXPECT_FALSE(app->get_window("deep").has_value());
}

// The body of a refused call is never read: the program's peak memory does not grow with it,
// and a small call made meanwhile is answered. A Blob body stays in the page's processes
// until it is read (a text body the engine copies into this process before any handler runs).
TEST_F(HostilePages, RefusedBigBodyLeavesMemoryFlat) {
  open_at("refused", "127.0.0.1", "/page");
  open_at("admitted", "localhost", "/page");
  constexpr long kBodyKb = 128 * 1024;
  reset_peak();
  long before = status_kb("VmHWM:");
  auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(raw("refused",
                  "window.sent = call('plugin:event|emit', new Blob([big(128)])); return true;"));
  auto small = js("admitted", "return await __KORVANE__.app.getName();");
  auto refusal = js("refused", "return await window.sent;");
  auto elapsed = std::chrono::steady_clock::now() - started;
  long peak = status_kb("VmHWM:");

  EXPECT_EQ(small.value_or(nullptr), "Korvane Desktop");
  ASSERT_TRUE(refusal) << refusal.error();
  EXPECT_EQ(*refusal, (Json{400, kRefusedEmit}));
  RecordProperty(
      "refusal_ms",
      std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
  RecordProperty("peak_growth_kb", std::to_string(peak - before));
  EXPECT_LT(peak - before, kBodyKb / 4) << "peak " << peak << " kB, before " << before << " kB";
}

TEST_F(HostilePages, FrameCannotSilenceThePagesListeners) {
  open_at("main", "localhost", "/frames.html");
  ASSERT_TRUE(wait_for("main", "frames[0] && frames[0].attack"));
  auto listening = js("main", R"(
    window.got = [];
    window.synced = 0;
    window.stop = await __KORVANE__.event.listen("single-instance", (e) => got.push(e.payload));
    await __KORVANE__.event.listen("sync", () => ++synced);
    return true;)");
  ASSERT_TRUE(listening) << listening.error();

  auto attack = js("main", "return await frames[0].attack();");
  ASSERT_TRUE(attack) << attack.error();
  EXPECT_EQ(*attack, (Json{{200, "1"},
                           {200, "null"},
                           {400, "invalid argument `token` of plugin:event|unlisten: missing"}}));

  ASSERT_TRUE(app->emit("single-instance", Json{"one"}));
  ASSERT_TRUE(wait_for("main", "got.length === 1"));
  EXPECT_EQ(js("main", "return got;").value_or(nullptr), Json::array({Json{"one"}}));

  // The page itself stops listening.
  ASSERT_TRUE(js("main", "await stop(); return true;"));
  ASSERT_TRUE(app->emit("single-instance", Json{"two"}));
  ASSERT_TRUE(app->emit("sync", nullptr));
  ASSERT_TRUE(wait_for("main", "synced === 1"));
  EXPECT_EQ(js("main", "return got.length;").value_or(nullptr), 1);
}

}  // namespace
}  // namespace kv_test
