// Clicks on external links go to the opener (a stand-in xdg-open on PATH) instead of
// navigating the page.
#include <sys/stat.h>

#include <algorithm>
#include <sstream>

#include "pages_test.h"
#include "temp_home.h"

namespace kv_test {
namespace {

using platform::Json;

// The page's own listener runs after the interception: it notes whether the click was
// withheld, then stops every navigation so that nothing leaves this machine.
const std::string kLinks = R"(<!doctype html><title>links</title>
<a id="blank" target="_blank" href="https://example.com/x">x</a>
<a id="plain" href="https://example.com/plain">plain</a>
<a id="same" target="_blank" href="/same">same</a>
<a id="ftp" target="_blank" href="ftp://example.com/f">ftp</a>
<a id="mail" target="_blank" href="mailto:a@example.com">mail</a>
<a id="tel" href="tel:+123">tel</a>
<a id="nested" target="_blank" href="http://other.example/n"><span id="inner">n</span></a>
<script>
  addEventListener("click", (e) => { window.withheld = e.defaultPrevented; e.preventDefault(); });
  window.click = (id, init) => {
    document.getElementById(id).dispatchEvent(
        new MouseEvent("click", { bubbles: true, cancelable: true, composed: true, ...init }));
    return window.withheld;
  };
</script>)";

class LinkClicks : public PagesTest {
 protected:
  // Writes an executable xdg-open into the temporary home, puts the home first on PATH and points
  // KV_OPENED at the log the script appends to; `intercept` is passed on to PagesTest.
  explicit LinkClicks(bool intercept = true) : PagesTest({{"/links.html", kLinks}}, intercept) {
    auto fake = home.root() / "xdg-open";
    // Each call appends its first argument as one line, so opened() yields one entry per URL.
    write_text(fake, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$KV_OPENED\"\n");
    chmod(fake.c_str(), 0755);
    home.set_env("PATH", home.root().string() + ":" + std::getenv("PATH"));
    home.set_env("KV_OPENED", (home.root() / "opened").string());
  }
  std::vector<std::string> opened() {
    std::vector<std::string> lines;
    std::istringstream text(read_text(home.root() / "opened"));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }

  // Constructed after PagesTest and before the constructor body, which writes into it.
  TempHome home;
};

TEST_F(LinkClicks, ExternalLinksOpenOutsideThePage) {
  open("main",
       platform::ExternalUrl{*platform::Url::parse(server.url("/links.html", "localhost"))});
  struct Case {
    const char* link;
    const char* init;
    bool withheld;
  };
  // `withheld` is whether the interception cancelled the click before the page's own listener. The
  // blank link, mailto, tel with Ctrl, a click on the span inside a blank link, and Ctrl or Shift
  // on the plain link are withheld. The plain link alone, the same-origin and ftp links, and the
  // blank link with Meta, Alt or the middle button are left to the page.
  const Case cases[] = {
      {"blank", "{}", true},
      {"plain", "{}", false},
      {"plain", "{ctrlKey: true}", true},
      {"plain", "{shiftKey: true}", true},
      {"blank", "{metaKey: true}", false},
      {"blank", "{altKey: true}", false},
      {"blank", "{button: 1}", false},
      {"same", "{}", false},
      {"ftp", "{}", false},
      {"mail", "{}", true},
      {"tel", "{ctrlKey: true}", true},
      {"inner", "{}", true},
  };
  for (const auto& c : cases) {
    auto withheld = js("main", std::string("return click('") + c.link + "', " + c.init + ");");
    ASSERT_TRUE(withheld) << c.link << " " << c.init << ": " << withheld.error();
    EXPECT_EQ(*withheld, c.withheld) << c.link << " " << c.init;
  }
  // One URL per withheld case, six in all, with the plain link twice for Ctrl and Shift.
  const std::vector<std::string> expected{"https://example.com/x",
                                          "https://example.com/plain",
                                          "https://example.com/plain",
                                          "mailto:a@example.com",
                                          "tel:+123",
                                          "http://other.example/n"};
  // Waits for at least six lines, then compares sorted lists so that the order in which the script
  // calls wrote them does not matter.
  EXPECT_TRUE(kvtest::spin_until([&] { return opened().size() >= expected.size(); }));
  auto got = opened();
  std::sort(got.begin(), got.end());
  auto want = expected;
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
}

class LinkClicksLeftToPages : public LinkClicks {
 protected:
  // Same page and xdg-open, but PagesTest is built without interception.
  LinkClicksLeftToPages() : LinkClicks(false) {}
};

TEST_F(LinkClicksLeftToPages, AnOpenerWithoutInterceptionLeavesClicksToThePage) {
  open("main",
       platform::ExternalUrl{*platform::Url::parse(server.url("/links.html", "localhost"))});
  for (const char* init : {"{}", "{ctrlKey: true}"}) {
    auto withheld = js("main", std::string("return click('blank', ") + init + ");");
    ASSERT_TRUE(withheld) << init << ": " << withheld.error();
    // With interception off, neither a plain click nor a Ctrl click on the blank link is withheld.
    EXPECT_EQ(*withheld, false) << init;
  }
  auto api = js("main", "return typeof window.__KORVANE__.opener.openUrl;");
  ASSERT_TRUE(api) << api.error();
  // The opener interface is still on the page; only the click handling is off.
  EXPECT_EQ(*api, "function");
  // Nothing was written to the log, so no click reached xdg-open.
  EXPECT_TRUE(opened().empty());
}

}  // namespace
}  // namespace kv_test
