/*
 * Builds the application for each test as the shell does on the GTK backend, in a runtime folder
 * of its own that is set as XDG_RUNTIME_DIR before building, and waits for "main" to finish
 * loading. The helpers map a label to its GTK window or web view and type keys into a window once
 * it is active. The destructor closes every window, waits up to five seconds for them to go, then
 * removes the folder.
 */
#include "shell_window_test.h"

#include <cstdlib>

#include "keep_until_exit.h"
#include "platform/gtk/backend.h"

namespace kv_test {

ShellWindowTest::ShellWindowTest() {
  // mkdtemp rewrites the XXXXXX in place, so `pattern` names the created folder afterwards.
  char pattern[] = "/tmp/kv-gui-menu-XXXXXX";
  if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  runtime_dir = pattern;
  ::setenv("XDG_RUNTIME_DIR", pattern, 1);

  auto context = create_application_context();
  context.config.app.windows.clear();  // the hook creates "main" on the offline page
  auto built =
      kv_desktop_lib::make_builder().build(std::move(context), platform::gtk::make_backend());
  if (!built) throw std::runtime_error(built.error().message);
  app = *built;
  keep_until_exit(*app);
  platform::on_loop_ready(*app);
  EXPECT_TRUE(kvtest::spin_until([&] {
    auto* v = view("main");
    return v && !webkit_web_view_is_loading(v);
  })) << "window \"main\" did not load";
}

ShellWindowTest::~ShellWindowTest() {
  for (auto& [label, window] : app->windows()) (void)window.close();
  // The result is ignored, so windows still open after five seconds do not fail the test; the
  // folder is removed either way, and its errors are dropped so that the destructor cannot throw.
  kvtest::spin_until([&] { return app->windows().empty(); }, std::chrono::seconds(5));
  std::error_code ignored;
  std::filesystem::remove_all(runtime_dir, ignored);
}

GtkWindow* ShellWindowTest::gtk_window(const std::string& label) const {
  auto window = app->get_window(label);
  // An unknown label, or a window with no native handle, gives nullptr, which callers can assert
  // on.
  auto native = window ? window->native() : nullptr;
  return native ? platform::gtk::gtk_window_of(*native) : nullptr;
}

WebKitWebView* ShellWindowTest::view(const std::string& label) const {
  auto window = app->get_window(label);
  auto native = window ? window->native() : nullptr;
  return native ? platform::gtk::web_view_of(*native) : nullptr;
}

void ShellWindowTest::press(const std::string& label, const std::string& keys) {
  GtkWindow* window = gtk_window(label);
  ASSERT_TRUE(window);
  (void)app->get_window(label)->set_focus();
  // xdotool types into the focused window, so the keys wait until this one is active.
  ASSERT_TRUE(kvtest::spin_until([&] { return gtk_window_is_active(window); })) << label;
  ASSERT_TRUE(kvtest::xdotool({"key", "--clearmodifiers", keys}));
}

}  // namespace kv_test
