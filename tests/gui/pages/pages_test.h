#pragma once
// Real web views of the application's own context (its page scripts, access control and
// offline page) on the GTK backend, with the opener facility and a local server standing in
// for the remote site.

#include <string>

#include "gtk_fixture.h"
#include "page_server.h"
#include "platform/app.h"

namespace kv_test {

class PagesTest : public testing::Test {
 protected:
  // `pages`: what the server answers by path; `intercept_link_clicks`: the opener's setting.
  explicit PagesTest(std::map<std::string, std::string> pages = {},
                     bool intercept_link_clicks = true);
  ~PagesTest() override;

  // The window `label`, opened at `url` (as the core opens windows), once its page loaded.
  void open(const std::string& label, platform::WindowUrl url);
  void wait_loaded(const std::string& label);
  WebKitWebView* view(const std::string& label) const;
  std::string address(const std::string& label) const;
  // Runs `body` as an async function in the top frame of `label`'s page.
  std::expected<platform::Json, std::string> js(const std::string& label, const std::string& body);
  // Spins until the expression `condition` holds in `label`'s page.
  bool wait_for(const std::string& label, const std::string& condition);
  // The address that the offline page probes and leaves for.
  std::string remote() const { return server.url("/"); }

  PageServer server;
  std::optional<platform::AppHandle> app;
};

}  // namespace kv_test
