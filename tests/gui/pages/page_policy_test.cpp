// Page calls and events from a site that sends a Content-Security-Policy limiting connect-src:
// they work as without one, and the site's policy still holds for the site's own content.
#include "pages_test.h"

namespace kv_test {
namespace {

using platform::Json;

// One policy case: a name for the generated test names, the header sent, and whether an inline
// script without the nonce is expected to run.
struct Policy {
  const char* name;
  const char* header;
  bool inline_scripts_run;  // does the policy let a script without the nonce run?
};

// Lets gtest print the header text when it reports a failing parameter.
void PrintTo(const Policy& policy, std::ostream* out) { *out << policy.header; }

// The first two policies admit inline scripts through 'unsafe-inline'; StrictNonce admits only a
// script carrying the matching nonce. All three restrict where the page may connect.
const Policy kPolicies[] = {
    {"DefaultSrcSelf", "default-src 'self'; script-src 'self' 'unsafe-inline'", true},
    {"ConnectSrcSelf", "connect-src 'self'; script-src 'self' 'unsafe-inline'", true},
    {"StrictNonce",
     "default-src 'self'; script-src 'nonce-kv2Tq8' 'strict-dynamic'; object-src 'none'; "
     "base-uri 'none'",
     false},
};

// The page's own script carries the nonce and calls while the document is parsed.
const std::string kPage = R"(<!doctype html><title>policy</title>
<script nonce="kv2Tq8">
  window.atLoad = __KORVANE__.path.join("at", "load").then((a) => ({ answer: a }),
                                                           (e) => ({ error: e }));
</script>
<script>window.inlineRan = true;</script>)";

// Each parameter serves kPage with its own policy header and opens it in "main" from localhost.
class PagePolicy : public PagesTest, public testing::WithParamInterface<Policy> {
 protected:
  PagePolicy() : PagesTest({{"/page.html", kPage}}) {
    // Set in the constructor, before SetUp opens the page, so the very first answer carries the
    // policy.
    server.set_content_security_policy(GetParam().header);
  }
  void SetUp() override {
    open("main",
         platform::ExternalUrl{*platform::Url::parse(server.url("/page.html", "localhost"))});
  }
};

// A direct fetch to the call scheme, bypassing the page scripts, must fail under the site's
// connect-src.
TEST_P(PagePolicy, TheSitesPolicyStillHoldsForItsOwnContent) {
  auto direct = js("main", R"(
    try {
      await fetch("ipc://localhost/plugin%3Apath%7Cjoin", { method: "POST",
        headers: { "Content-Type": "application/json" }, body: '{"paths":["a"]}' });
      return "fetched";
    } catch (e) { return String(e.message); })");
  ASSERT_TRUE(direct) << direct.error();
  EXPECT_EQ(*direct, "Load failed") << "the page's own fetch is still bound by connect-src";
  // The script without the nonce runs only where the policy allows inline scripts, which shows the
  // header was applied as sent.
  EXPECT_EQ(js("main", "return window.inlineRan === true;").value_or(nullptr),
            GetParam().inline_scripts_run);
}

TEST_P(PagePolicy, CallsAnswer) {
  // atLoad was started while the document was parsed, so calls made before load also answer. The
  // second call expects "a", "b/", "../c" to join to "a/c".
  EXPECT_EQ(js("main", "return await atLoad;").value_or(nullptr), (Json{{"answer", "at/load"}}));
  EXPECT_EQ(js("main", "return await __KORVANE__.path.join('a', 'b/', '../c');").value_or(nullptr),
            "a/c");
}

TEST_P(PagePolicy, RefusedCallsRejectWithTheirText) {
  auto refused = js("main", R"(
    try { await __KORVANE__.http.fetch("http://localhost:1/"); return "resolved"; }
    catch (e) { return e; })");
  ASSERT_TRUE(refused) << refused.error();
  // A refused call rejects with the access-control text itself, as a string.
  EXPECT_EQ(*refused, "Command plugin:http|fetch not allowed by ACL");
}

TEST_P(PagePolicy, EventsMakeTheRoundTrip) {
  std::vector<std::string> heard;
  // The program's listener collects each payload as its JSON text.
  app->listen("policy-check", [&](const platform::Event& e) { heard.push_back(e.payload); });
  auto listening = js("main", R"(
    window.got = [];
    await __KORVANE__.event.listen("policy-check", (e) => got.push(e.payload));
    await __KORVANE__.event.emit("policy-check", { from: "page" });
    return true;)");
  ASSERT_TRUE(listening) << listening.error();
  ASSERT_TRUE(app->emit("policy-check", Json{{"from", "program"}}));
  // Both the page's own emit and the program's reach the page listener, in that order.
  ASSERT_TRUE(wait_for("main", "got.length === 2"));
  EXPECT_EQ(js("main", "return got;").value_or(nullptr),
            (Json{{{"from", "page"}}, {{"from", "program"}}}));
  EXPECT_EQ(heard, (std::vector<std::string>{R"({"from":"page"})", R"({"from":"program"})"}));
}

// Names each instantiation after the policy's name field rather than an index.
INSTANTIATE_TEST_SUITE_P(Policies, PagePolicy, testing::ValuesIn(kPolicies),
                         [](const testing::TestParamInfo<Policy>& info) {
                           return info.param.name;
                         });

// A page that its policy sandboxes has an opaque origin, which no call may come from.
class SandboxedPage : public PagesTest {
 protected:
  // Scripts may run, but the sandbox gives the document an opaque origin.
  SandboxedPage() : PagesTest({{"/page.html", kPage}}) {
    server.set_content_security_policy("sandbox allow-scripts");
  }
};

TEST_F(SandboxedPage, CallsAreRefused) {
  std::vector<std::string> heard;
  app->listen("sandbox-check", [&](const platform::Event& e) { heard.push_back(e.payload); });
  open("main", platform::ExternalUrl{*platform::Url::parse(server.url("/page.html", "localhost"))});
  auto emitted = js("main", R"(
    try { await __KORVANE__.event.emit("sandbox-check", 1); return "resolved"; }
    catch (e) { return e; })");
  ASSERT_TRUE(emitted) << emitted.error();
  // Any outcome other than resolving passes; the rejection text is not pinned.
  EXPECT_NE(*emitted, "resolved");
  // Nothing reached the program's listener, so the refused emit was not delivered.
  EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace kv_test
