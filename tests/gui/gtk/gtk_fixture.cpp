/*
 * Implements the GTK test world. TestHost stands in for the core: it records every backend
 * callback into public fields and answers page calls through a replaceable function. HttpServer
 * and xdotool drive outside processes. GtkTest makes a real GTK backend, attaches it to its host
 * and opens windows owned by host.windows. Tests read the host's records after spinning the main
 * loop until they appear.
 */
#include "gtk_fixture.h"

#include <gdk/gdkx.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "platform/process.h"

namespace kvtest {

TestHost::TestHost() {
  context_.package.name = "korvane-test";
  context_.package.version = *platform::Version::parse("1.2.3");
  answer = [](platform::PageCall& call) {
    // Bytes come back as they are; other payloads are echoed inside a JSON object with the command
    // name.
    if (call.command() == "fail") return call.reject("nope");
    if (const auto* bytes = std::get_if<platform::Bytes>(&call.payload())) {
      return call.resolve(*bytes);
    }
    call.resolve(platform::Json{{"command", call.command()},
                                {"payload", std::get<platform::Json>(call.payload())}});
  };
}

void TestHost::window_destroyed(const std::string& label) {
  destroyed.push_back(label);
  // Erasing drops the host's shared pointer, so references that open() returned for this label
  // must not be used afterwards.
  windows.erase(label);
}

void TestHost::window_opened(std::shared_ptr<platform::NativeWindow> window) {
  auto label = window->label();
  windows[label] = std::move(window);
}

platform::acl::Access TestHost::judge_call(std::string_view command, std::string_view,
                                           std::string_view,
                                           const platform::acl::CallOrigin&) const {
  if (refused.contains(std::string(command))) {
    return std::unexpected("Command " + std::string(command) + " not allowed by ACL");
  }
  return {};
}

void TestHost::page_call(platform::PageCall call) {
  calls.push_back({call.command(), call.payload(), call.window_label(), call.webview_label(),
                   call.origin(), std::this_thread::get_id() == platform::main_thread_id()});
  answer(call);
}

bool TestHost::has_call(const std::string& command) const { return last_call(command); }

const RecordedCall* TestHost::last_call(const std::string& command) const {
  // Searching from the back finds the most recent call with that command; the result is null when
  // there is none.
  auto it = std::find_if(calls.rbegin(), calls.rend(),
                         [&](const RecordedCall& c) { return c.command == command; });
  return it == calls.rend() ? nullptr : &*it;
}

HttpServer::HttpServer(const std::string& host, const std::string& script) : host_(host) {
  GError* error = nullptr;
  auto flags = static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE |
                                             G_SUBPROCESS_FLAGS_STDERR_SILENCE);
  std::string path = std::string(KV_GTK_FIXTURES) + "/" + script;
  process_ = platform::gtk::GObjectPtr<GSubprocess>::adopt(
      script.empty()
          ? g_subprocess_new(flags, &error, "python3", "-u", "-m", "http.server", "0", "--bind",
                             host.c_str(), "--directory", KV_GTK_FIXTURES, nullptr)
          : g_subprocess_new(flags, &error, "python3", "-u", path.c_str(), host.c_str(), nullptr));
  // Failing to start only records a test failure, leaving port_ at 0 and process_ empty, which the
  // destructor checks.
  if (!process_) {
    ADD_FAILURE() << "cannot start the HTTP server: " << error->message;
    g_error_free(error);
    return;
  }
  // "Serving HTTP on 127.0.0.1 port 40123 (http://127.0.0.1:40123/) ..."
  auto lines = platform::gtk::GObjectPtr<GDataInputStream>::adopt(
      g_data_input_stream_new(g_subprocess_get_stdout_pipe(process_.get())));
  platform::gtk::GCharPtr line(
      g_data_input_stream_read_line(lines.get(), nullptr, nullptr, nullptr));
  std::string text = line ? line.get() : "";
  auto at = text.find(" port ");
  // For the sample line above, `at` points at " port " and the 6 skips it, so atoi reads 40123 and
  // stops at the space.
  if (at != std::string::npos) port_ = std::atoi(text.c_str() + at + 6);
  if (port_ == 0) ADD_FAILURE() << "the HTTP server said: " << text;
}

HttpServer::~HttpServer() {
  if (!process_) return;
  g_subprocess_force_exit(process_.get());
  g_subprocess_wait(process_.get(), nullptr, nullptr);
}

unsigned long xid_of(GtkWindow* window) {
  return gdk_x11_window_get_xid(gtk_widget_get_window(GTK_WIDGET(window)));
}

bool xdotool(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"xdotool"};
  for (const auto& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  GError* error = nullptr;
  auto process = platform::gtk::GObjectPtr<GSubprocess>::adopt(
      g_subprocess_newv(argv.data(), G_SUBPROCESS_FLAGS_NONE, &error));
  if (!process) {
    g_error_free(error);
    return false;
  }
  // True only when xdotool ran and exited with status 0.
  return g_subprocess_wait_check(process.get(), nullptr, nullptr);
}

// host is declared before backend, so it exists when the backend built in the initializer is
// attached to it.
GtkTest::GtkTest() : backend(platform::gtk::make_backend()) { backend->attach(host); }

GtkTest::~GtkTest() {
  // Dropping the windows first and spinning 50 ms lets GTK finish destroying them before the
  // backend goes away.
  host.windows.clear();
  spin_for(50ms);
}

platform::NativeWindow& GtkTest::open(platform::WindowConfig config) {
  auto label = config.label;
  auto window = backend->create_window(config);
  if (!window) throw std::runtime_error("window creation failed: " + window.error().message);
  // host.windows keeps the window alive; the returned reference lives only as long as that entry.
  host.windows[label] = *window;
  return **window;
}

platform::NativeWindow& GtkTest::open_loaded(std::string label, platform::WindowUrl url) {
  platform::WindowConfig config;
  config.label = std::move(label);
  config.url = std::move(url);
  auto& window = open(config);
  wait_loaded(window);
  return window;
}

void GtkTest::wait_loaded(platform::NativeWindow& window) {
  WebKitWebView* view = platform::gtk::web_view_of(window);
  // Both conditions are needed: the host has seen a load for this label, and the view has no load
  // still going.
  EXPECT_TRUE(spin_until([&] {
    return std::count(host.loaded.begin(), host.loaded.end(), window.label()) > 0 &&
           !webkit_web_view_is_loading(view);
  })) << "page of "
      << window.label() << " did not load";
}

platform::WindowUrl GtkTest::external(const std::string& href) {
  return platform::window_url_from(*platform::Url::parse(href));
}

}  // namespace kvtest
