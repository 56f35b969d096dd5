#pragma once
// A small world for GTK backend tests: a test host with its own context, real windows and
// local HTTP servers.

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "page_driver.h"
#include "platform/backend.h"
#include "platform/gtk/backend.h"
#include "platform/gtk/gobject_ptr.h"

namespace kvtest {

struct RecordedCall {
  std::string command;
  platform::CallPayload payload;
  std::string window;
  std::string webview;
  platform::acl::CallOrigin origin;
  bool on_main_thread;
};

// Keeps windows like the core does: by label, gone when destroyed.
class TestHost : public platform::BackendHost {
 public:
  platform::Context context_;
  std::map<std::string, std::shared_ptr<platform::NativeWindow>> windows;
  std::vector<std::string> destroyed;
  std::vector<std::string> menu_ids;
  std::vector<std::string> loaded;
  std::vector<RecordedCall> calls;
  // Answers page calls; by default echoes the payload ("fail" is rejected with "nope").
  std::function<void(platform::PageCall&)> answer;
  platform::Json page_settings_ = platform::Json::object();
  // Commands that judge_call() refuses, as the access table words it; it admits the rest.
  std::set<std::string> refused;

  TestHost();
  const platform::Context& context() const override { return context_; }
  const platform::Json& page_settings() const override { return page_settings_; }
  void window_destroyed(const std::string& label) override;
  void menu_activated(const std::string& id) override { menu_ids.push_back(id); }
  platform::acl::Access judge_call(std::string_view command, std::string_view window,
                                   std::string_view webview,
                                   const platform::acl::CallOrigin& origin) const override;
  void page_call(platform::PageCall call) override;
  void page_loaded(const std::string& label) override { loaded.push_back(label); }
  void window_opened(std::shared_ptr<platform::NativeWindow> window) override;
  bool has_call(const std::string& command) const;
  const RecordedCall* last_call(const std::string& command) const;
};

// A `python3 -m http.server` on `host`, serving the fixture pages at a free port; or, given
// `script`, that fixture server script (it prints its port the same way).
class HttpServer {
 public:
  explicit HttpServer(const std::string& host, const std::string& script = "");
  ~HttpServer();
  std::string origin() const { return "http://" + host_ + ":" + std::to_string(port_); }

 private:
  std::string host_;
  int port_ = 0;
  platform::gtk::GObjectPtr<GSubprocess> process_;
};

// The X11 id of a realised window.
unsigned long xid_of(GtkWindow* window);
// Runs xdotool with `args`; true when it succeeded.
bool xdotool(const std::vector<std::string>& args);

class GtkTest : public ::testing::Test {
 protected:
  GtkTest();
  ~GtkTest() override;

  platform::NativeWindow& open(platform::WindowConfig config);
  // Opens a window at `url` and waits until its page has loaded.
  platform::NativeWindow& open_loaded(std::string label, platform::WindowUrl url);
  void wait_loaded(platform::NativeWindow& window);
  static platform::WindowUrl external(const std::string& href);

  TestHost host;
  std::unique_ptr<platform::Backend> backend;
};

}  // namespace kvtest
