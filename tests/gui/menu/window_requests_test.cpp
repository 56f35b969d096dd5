// What the shell's window requests and the pages' pop-ups do to real windows: window "main"
// with its menu, minimised by the user, and windows that its page opens.
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "shell_window_test.h"

namespace kv_test {
namespace {

using platform::Json;

// Without a window manager, a shown window that is unmapped is iconified in the X sense.
void minimise(GtkWindow* window) {
  // Unmaps the window by its X id, through xdotool.
  ASSERT_TRUE(kvtest::xdotool({"windowunmap", std::to_string(kvtest::xid_of(window))}));
}

// Returns the first child of the window's content container only when it is a menu bar, so a bar
// placed after the web view yields nullptr.
GtkWidget* menu_bar_above_view(GtkWindow* window) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(gtk_bin_get_child(GTK_BIN(window))));
  GtkWidget* first = children ? GTK_WIDGET(children->data) : nullptr;
  g_list_free(children);
  return first && GTK_IS_MENU_BAR(first) ? first : nullptr;
}

// Activates the item titled `text` in one of the bar's submenus, as a click on it would.
bool activate_item(GtkWidget* bar, const std::string& text) {
  // Walks each title of the bar and its submenu in order, activates the first item whose label
  // equals `text`, and reports whether one was found.
  bool found = false;
  GList* titles = gtk_container_get_children(GTK_CONTAINER(bar));
  for (GList* title = titles; title && !found; title = title->next) {
    GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(title->data));
    GList* items = gtk_container_get_children(GTK_CONTAINER(submenu));
    for (GList* item = items; item && !found; item = item->next) {
      const char* label = gtk_menu_item_get_label(GTK_MENU_ITEM(item->data));
      // Items without a label give nullptr, which must not be compared as a string.
      if (label && text == label) {
        gtk_menu_item_activate(GTK_MENU_ITEM(item->data));
        found = true;
      }
    }
    // Each submenu's list is freed before the walk moves to the next title.
    g_list_free(items);
  }
  g_list_free(titles);
  return found;
}

class WindowRequests : public ShellWindowTest {
 protected:
  WindowRequests() {
    // The start-up task restores "main" and moves it to the offline page first.
    kvtest::spin_for(std::chrono::milliseconds(600));
    // A fixed wait, since there is no condition to spin on.
    kvtest::settle();
  }

  // Asks the application, not GTK, whether "main" is minimised; "main" must exist.
  bool minimised() { return *app->get_window("main")->is_minimized(); }
  // Gives the requests a handler sent time to reach the display and come back.
  void let_requests_land() {
    // Settles, pauses 300 ms and settles again, for checks that expect nothing to change and so
    // have no condition to wait for.
    kvtest::settle();
    kvtest::spin_for(std::chrono::milliseconds(300));
    kvtest::settle();
  }
};

TEST_F(WindowRequests, MainGivesItsWebViewTheDescribedSize) {
  GtkWidget* web_view = GTK_WIDGET(view("main"));
  ASSERT_TRUE(menu_bar_above_view(gtk_window("main")));
  EXPECT_TRUE(kvtest::spin_until([&] {
    // Spun for, since the allocation is set only once GTK has laid the window out.
    return gtk_widget_get_allocated_width(web_view) == 1024 &&
           gtk_widget_get_allocated_height(web_view) == 768;
  })) << gtk_widget_get_allocated_width(web_view)
      << "x" << gtk_widget_get_allocated_height(web_view);
  auto size = kvtest::run_js(
      view("main"), "return await __KORVANE_INTERNALS__.invoke('plugin:window|inner_size', {});");
  ASSERT_TRUE(size) << size.error();
  // The page's inner size equals the web view's allocation, so the height of the bar above it is
  // not counted.
  EXPECT_EQ(*size, (Json{{"width", 1024}, {"height", 768}}));
}

TEST_F(WindowRequests, LogoutAndDeepLinkLeaveAMinimisedMainMinimised) {
  minimise(gtk_window("main"));
  // Waits until the application sees the unmapping before anything is emitted.
  ASSERT_TRUE(kvtest::spin_until([&] { return minimised(); }));

  auto emitted =
      kvtest::run_js(view("main"), "await __KORVANE__.event.emit('logout-happened'); return true;");
  ASSERT_TRUE(emitted) << emitted.error();
  let_requests_land();
  EXPECT_TRUE(minimised()) << "after logout-happened";

  // A deep-link event with one URL, emitted by the application rather than by a page.
  ASSERT_TRUE(app->emit("deep-link://new-url", Json{"korvane://open/x"}));
  let_requests_land();
  EXPECT_TRUE(minimised()) << "after a deep-link open";
}

TEST_F(WindowRequests, ReloadAndASecondLaunchRestoreAMinimisedMain) {
  minimise(gtk_window("main"));
  ASSERT_TRUE(kvtest::spin_until([&] { return minimised(); }));
  // Reload is reached through the menu as a click would reach it, not through its accelerator.
  ASSERT_TRUE(activate_item(menu_bar_above_view(gtk_window("main")), "Reload"));
  EXPECT_TRUE(kvtest::spin_until([&] { return !minimised(); })) << "after Reload";

  minimise(gtk_window("main"));
  ASSERT_TRUE(kvtest::spin_until([&] { return minimised(); }));
  GError* error = nullptr;
  // A second launch with no arguments, expected to hand over to this instance and exit.
  auto second = platform::gtk::GObjectPtr<GSubprocess>::adopt(
      g_subprocess_new(G_SUBPROCESS_FLAGS_NONE, &error, KV_TEST_PROGRAM, nullptr));
  ASSERT_TRUE(second) << error->message;
  EXPECT_TRUE(kvtest::spin_until([&] { return !minimised(); })) << "after a second launch";
  EXPECT_TRUE(kvtest::spin_until([&] { return gtk_window_is_active(gtk_window("main")); }));
  // g_subprocess_get_identifier returns nullptr once the process has exited.
  EXPECT_TRUE(
      kvtest::spin_until([&] { return g_subprocess_get_identifier(second.get()) == nullptr; }));
}

class PopUps : public WindowRequests {
 protected:
  // Puts an executable xdg-open in the runtime folder ahead of PATH, saving the old PATH for the
  // destructor, then loads the pop-up page from `site` in "main".
  PopUps() {
    // The system's handler: a stand-in xdg-open that notes what it was given.
    auto fake = runtime_dir / "xdg-open";
    // The script appends its first argument and a newline to "opened", one line per URL it is
    // given.
    std::ofstream(fake) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \""
                        << (runtime_dir / "opened").string() << "\"\n";
    // 0755 makes the script executable, which lookup through PATH requires.
    chmod(fake.c_str(), 0755);
    path_ = std::getenv("PATH");
    ::setenv("PATH", (runtime_dir.string() + ":" + path_).c_str(), 1);
    auto address = platform::Url::parse(
        "http://localhost:" + site.origin().substr(site.origin().rfind(':') + 1) + "/popups.html");
    (void)app->get_window("main")->navigate(*address);
    // The title "opener", with loading finished, marks the page as ready.
    EXPECT_TRUE(kvtest::spin_until([&] {
      const char* title = webkit_web_view_get_title(view("main"));
      return title && std::string_view(title) == "opener" &&
             !webkit_web_view_is_loading(view("main"));
    }));
  }
  ~PopUps() override { ::setenv("PATH", path_.c_str(), 1); }

  // The whole content of "opened", which is empty while nothing has been opened.
  std::string opened() {
    std::ifstream in(runtime_dir / "opened");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The one window other than "main".
  std::string popup_label() {
    // Map order decides which label comes first; with no other window this returns an empty
    // string.
    for (const auto& [label, window] : app->windows()) {
      if (label != "main") return label;
    }
    return {};
  }

  // Built after the base fixtures and before the constructor body, so the body can read its
  // origin.
  kvtest::HttpServer site{"127.0.0.1"};
  std::string path_;
};

TEST_F(PopUps, SameOriginBlankLinkOpensAWindowThatReachesItsOpener) {
  ASSERT_TRUE(kvtest::run_js(view("main"), "document.getElementById('same').click(); return 1;"));
  ASSERT_TRUE(kvtest::spin_until([&] { return app->windows().size() == 2; }));
  const std::string label = popup_label();
  // The same label form as a window opened by Ctrl+N.
  EXPECT_TRUE(label.starts_with("view-") && label.size() == 41) << label;
  EXPECT_TRUE(menu_bar_above_view(gtk_window(label)));
  EXPECT_TRUE(kvtest::spin_until([&] {
    const char* title = webkit_web_view_get_title(view(label));
    // The pop-up's title becomes "reply:hello" only after its opener has answered it.
    return title && std::string_view(title) == "reply:hello";
  })) << "no answer from the opener";
  EXPECT_TRUE(kvtest::spin_until([&] {
    return gtk_widget_get_allocated_width(GTK_WIDGET(view(label))) == 1024 &&
           gtk_widget_get_allocated_height(GTK_WIDGET(view(label))) == 768;
  })) << gtk_widget_get_allocated_width(GTK_WIDGET(view(label)))
      << "x" << gtk_widget_get_allocated_height(GTK_WIDGET(view(label)));

  // Its page calls are judged by the access table like any other window's.
  auto title = kvtest::run_js(
      view(label), "return await __KORVANE_INTERNALS__.invoke('plugin:window|title', {});");
  ASSERT_TRUE(title) << title.error();
  // Reading the title is allowed, while setting it is refused with the access table's message.
  EXPECT_EQ(*title, "Korvane");
  auto refused = kvtest::run_js(
      view(label), "await __KORVANE_INTERNALS__.invoke('plugin:window|set_title', {value: 'x'});");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Command plugin:window|set_title not allowed by ACL");

  // Logging out closes it like every window but "main".
  auto logout =
      kvtest::run_js(view("main"), "await __KORVANE__.event.emit('logout-happened'); return 1;");
  ASSERT_TRUE(logout) << logout.error();
  // On failure, the message shows the count and the first label left.
  EXPECT_TRUE(kvtest::spin_until([&] { return app->windows().size() == 1; }))
      << app->windows().size() << " " << app->windows().begin()->first;
}

TEST_F(PopUps, WindowOpenOpensAWindowAndOtherOriginLinksGoToTheSystem) {
  ASSERT_TRUE(kvtest::run_js(view("main"), "document.getElementById('other').click(); return 1;"));
  // The whole file must be exactly this one line, so the link reached xdg-open once.
  EXPECT_TRUE(kvtest::spin_until([&] { return opened() == "https://example.com/elsewhere\n"; }))
      << opened();
  // The pause gives any window that the click might open time to appear before the count.
  let_requests_land();
  EXPECT_EQ(app->windows().size(), 1u);

  // Checks that window.open gave the page a window object.
  auto opened_window = kvtest::run_js(view("main"), "return window.open('/popup.html') !== null;");
  ASSERT_TRUE(opened_window) << opened_window.error();
  ASSERT_TRUE(kvtest::spin_until([&] { return app->windows().size() == 2; }));
  const std::string label = popup_label();
  EXPECT_TRUE(kvtest::spin_until([&] {
    const char* title = webkit_web_view_get_title(view(label));
    return title && std::string_view(title) == "reply:hello";
  }));
}

}  // namespace
}  // namespace kv_test
