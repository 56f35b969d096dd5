#pragma once
// A small world for GTK backend tests: a test host with its own context, real windows,
// main-loop spinning, page script evaluation and local HTTP servers.

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/gtk/backend.h"
#include "platform/gtk/gobject_ptr.h"

namespace kvtest {

using namespace std::chrono_literals;

// Assets from a map of key -> text.
class MapAssets : public platform::Assets {
 public:
  explicit MapAssets(std::map<std::string, std::string> files) : files_(std::move(files)) {}
  std::optional<std::vector<uint8_t>> get(std::string_view key) const override;
  void for_each(
      const std::function<void(std::string_view, std::span<const uint8_t>)>&) const override {}
  std::vector<std::string_view> csp_hashes(std::string_view) const override { return {}; }

 private:
  std::map<std::string, std::string> files_;
};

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

  TestHost();
  const platform::Context& context() const override { return context_; }
  void window_destroyed(const std::string& label) override;
  void menu_activated(const std::string& id) override { menu_ids.push_back(id); }
  void page_call(platform::PageCall call) override;
  void page_loaded(const std::string& label) override { loaded.push_back(label); }
  bool has_call(const std::string& command) const;
  const RecordedCall* last_call(const std::string& command) const;
};

// A `python3 -m http.server` on `host`, serving the fixture pages at a free port.
class HttpServer {
 public:
  explicit HttpServer(const std::string& host);
  ~HttpServer();
  std::string origin() const { return "http://" + host_ + ":" + std::to_string(port_); }

 private:
  std::string host_;
  int port_ = 0;
  platform::gtk::GObjectPtr<GSubprocess> process_;
};

// Iterates the main context until `done()` holds or `timeout` passes.
bool spin_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = 20s);
void spin_for(std::chrono::milliseconds duration);
// Spins until the loop has been idle once: GTK's own idle work (e.g. a window rebuilding its
// accelerator table) is done.
void settle();

// Runs `body` as an async function in the page's top frame; its resolved value as JSON, or
// the rejection's message.
std::expected<platform::Json, std::string> run_js(WebKitWebView* view, const std::string& body);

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
