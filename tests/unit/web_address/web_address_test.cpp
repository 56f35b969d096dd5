// New Window and Reload send windows only to http and https addresses that a page reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_app.h"
#include "probe_server.h"

namespace {

using probe_fixture::HeadlessApp;
using probe_fixture::ProbeServer;
using Requests = std::vector<std::string>;

// Reported addresses that parse as URLs of another scheme. "localhost:<port>/" is a URL of
// the scheme "localhost" to the URL parser, while an HTTP client may take it for a host and
// port and reach the server.
std::vector<std::string> foreign_addresses(const ProbeServer& server) {
  const std::string port = server.url("").substr(std::string("http://127.0.0.1:").size());
  return {"file:///etc/passwd",
          "data:text/html,<script>document.title='ran'</script>",
          "javascript:document.title='ran'",
          " JavaScript:void(0)",
          "about:blank",
          "ftp://127.0.0.1:" + port + "/",
          "localhost:" + port + "/page"};
}

TEST(NewWindow, OpensOnlyWebAddresses) {
  ProbeServer server;
  HeadlessApp app;
  for (const auto& text : foreign_addresses(server)) {
    app.current_url().write(text);
    kv_desktop_lib::handle_menu_event(app.app(), {"new_window"});
    EXPECT_TRUE(app.backend().created().empty()) << text;
  }
  // Letter case and blanks around the scheme are the URL parser's to settle.
  const std::pair<std::string, std::string> web[] = {
      {"HTTPS://desk.example/inbox", "https://desk.example/inbox"},
      {" http://desk.example/a b", "http://desk.example/a%20b"},
  };
  for (const auto& [text, href] : web) {
    app.current_url().write(text);
    kv_desktop_lib::handle_menu_event(app.app(), {"new_window"});
    ASSERT_FALSE(app.backend().created().empty()) << text;
    EXPECT_EQ(app.backend().created().back()->state().url, href);
  }
  EXPECT_EQ(app.backend().created().size(), 2u);
}

// The probe reaches only http and https addresses, so Reload never sends "main" elsewhere.
TEST(Reload, SendsMainOfflineForAnyOtherScheme) {
  ProbeServer server;
  for (const auto& text : foreign_addresses(server)) {
    SCOPED_TRACE(text);
    HeadlessApp app;
    app.open_window("main");
    app.current_url().write(text);
    kv_desktop_lib::spawn_reload(app.app(), server.url("/fallback"));
    app.wait_for_tasks();
    EXPECT_EQ(app.backend().window("main")->requests(),
              (Requests{"is_minimized", "show",
                        "navigate " + std::string(kv_desktop_lib::OFFLINE_PAGE_URL)}));
  }
  EXPECT_EQ(server.paths(), Requests{});
}

}  // namespace
