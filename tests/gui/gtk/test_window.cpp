// Windows: how they open from their description, and what requests do to them.
#include <algorithm>
#include <array>

#include "gtk_fixture.h"

namespace kvtest {
namespace {

using platform::gtk::gtk_window_of;
using platform::gtk::web_view_of;

// A 32x32 icon: red, its top-left pixel half-transparent blue.
std::array<uint8_t, 32 * 32 * 4> icon_pixels() {
  // Value-initialised to zero, so every pixel becomes opaque red (R=255, A=255). Pixel 0 is then
  // set to (0,0,255,128).
  std::array<uint8_t, 32 * 32 * 4> rgba{};
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = 255;
    rgba[i + 3] = 255;
  }
  rgba[0] = 0;
  rgba[2] = 255;
  rgba[3] = 128;
  return rgba;
}

class WindowTest : public GtkTest {
 protected:
  WindowTest() {
    host.context_.assets =
        std::make_unique<MapAssets>(std::map<std::string, std::string>{{"/index.html", "<p>hi"}});
  }

  // Mapping happens asynchronously, so tests poll this rather than reading it once.
  bool mapped(GtkWindow* window) { return gtk_widget_get_mapped(GTK_WIDGET(window)); }
};

TEST_F(WindowTest, OpensWithTitleInnerSizeIconAndLabels) {
  // Kept static so the pixel storage outlives the test, whatever platform::Image keeps of it.
  static const auto pixels = icon_pixels();
  host.context_.default_window_icon = platform::Image{pixels, 32, 32};
  platform::WindowConfig config;
  config.label = "main";
  config.title = "Korvane test";
  config.width = 640;
  config.height = 480;
  config.url = platform::AppPage{"index.html"};
  auto& window = open(config);
  GtkWindow* gtk = gtk_window_of(window);
  ASSERT_TRUE(spin_until([&] { return mapped(gtk); }));
  wait_loaded(window);

  EXPECT_STREQ(gtk_window_get_title(gtk), "Korvane test");
  EXPECT_EQ(*window.title(), "Korvane test");
  // The label becomes the widget name of both the window and its web view.
  EXPECT_STREQ(gtk_widget_get_name(GTK_WIDGET(gtk)), "main");
  EXPECT_STREQ(gtk_widget_get_name(GTK_WIDGET(web_view_of(window))), "main");
  // The size is polled because the X server applies it asynchronously.
  ASSERT_TRUE(spin_until([&] {
    int w = 0, h = 0;
    gtk_window_get_size(gtk, &w, &h);
    return w == 640 && h == 480;
  }));
  auto inner = window.frame(platform::WindowFrame::Inner);
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->size.width, 640u);
  EXPECT_EQ(inner->size.height, 480u);
  EXPECT_EQ(window.url(), "app://localhost/index.html");

  GdkPixbuf* icon = gtk_window_get_icon(gtk);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(icon), 32);
  EXPECT_EQ(gdk_pixbuf_get_height(icon), 32);
  ASSERT_TRUE(gdk_pixbuf_get_has_alpha(icon));
  const guchar* p = gdk_pixbuf_read_pixels(icon);
  // The first pixel keeps its half-transparent blue and the second shows the red fill, so channel
  // order and alpha survive the conversion.
  EXPECT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}), (std::array<int, 4>{0, 0, 255, 128}));
  EXPECT_EQ((std::array<int, 4>{p[4], p[5], p[6], p[7]}), (std::array<int, 4>{255, 0, 0, 255}));
}

TEST_F(WindowTest, HiddenWindowStaysHiddenUntilShown) {
  platform::WindowConfig config;
  config.label = "hidden";
  config.visible = false;
  config.url = platform::AppPage{"index.html"};
  auto& window = open(config);
  GtkWindow* gtk = gtk_window_of(window);
  // The wait gives an unwanted map time to happen before the check that it did not.
  spin_for(200ms);
  EXPECT_FALSE(mapped(gtk));
  // The Visible flag follows the actual mapping.
  EXPECT_FALSE(*window.flag(platform::WindowFlag::Visible));
  window.show();
  EXPECT_TRUE(spin_until([&] { return mapped(gtk); }));
  EXPECT_TRUE(*window.flag(platform::WindowFlag::Visible));
}

TEST_F(WindowTest, MinimizeFocusAndCloseActOnTheRealWindow) {
  auto& window = open_loaded("main", platform::AppPage{"index.html"});
  GtkWindow* gtk = gtk_window_of(window);
  ASSERT_TRUE(spin_until([&] { return mapped(gtk); }));

  // Without a window manager, an unmapped (shown) window is iconified in the X sense.
  ASSERT_TRUE(xdotool({"windowunmap", std::to_string(xid_of(gtk))}));
  // xdotool unmaps through X directly, not through the window object, so is_minimized must learn
  // of it from X.
  ASSERT_TRUE(spin_until([&] { return window.is_minimized(); }));
  window.unminimize();
  EXPECT_TRUE(spin_until([&] { return !window.is_minimized() && mapped(gtk); }));

  window.set_focus();
  EXPECT_TRUE(spin_until([&] { return gtk_window_is_active(gtk); }));
  EXPECT_TRUE(*window.flag(platform::WindowFlag::Focused));

  // Focusing a minimised window does not restore it; showing it does not either.
  ASSERT_TRUE(xdotool({"windowunmap", std::to_string(xid_of(gtk))}));
  ASSERT_TRUE(spin_until([&] { return window.is_minimized(); }));
  window.show();
  // Neither show nor set_focus restores the window. After 300ms it must still be minimised; only
  // unminimize maps it again.
  window.set_focus();
  spin_for(300ms);
  EXPECT_TRUE(window.is_minimized());
  window.unminimize();
  EXPECT_TRUE(spin_until([&] { return !window.is_minimized() && mapped(gtk); }));

  int delete_events = 0;
  // The unary + turns the captureless lambda into the function pointer G_CALLBACK needs. Returning
  // FALSE lets the default handling continue, so the close goes through.
  g_signal_connect(gtk, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, int* count) {
                     ++*count;
                     return FALSE;
                   }),
                   &delete_events);
  window.close();
  ASSERT_TRUE(spin_until([&] { return !host.destroyed.empty(); }));
  // close passes through exactly one delete-event. It ends with the host told that "main" was
  // destroyed and no windows left.
  EXPECT_EQ(delete_events, 1);
  EXPECT_EQ(host.destroyed, std::vector<std::string>{"main"});
  EXPECT_TRUE(host.windows.empty());
}

TEST_F(WindowTest, InspectorOpensAndCloses) {
  auto& window = open_loaded("main", platform::AppPage{"index.html"});
  EXPECT_FALSE(window.is_devtools_open());
  window.open_devtools();
  // Inspector state changes asynchronously, so both opening and closing are polled.
  ASSERT_TRUE(spin_until([&] { return window.is_devtools_open(); }));
  window.close_devtools();
  EXPECT_TRUE(spin_until([&] { return !window.is_devtools_open(); }));
}

// A page that answers every message with "reply:" and the message.
constexpr const char* kOpenerPage =
    "<script>addEventListener('message', (e) => e.source.postMessage('reply:' + e.data, '*'))"
    "</script>";
// A pop-up that greets its opener and shows the answer as its title.
constexpr const char* kPopupPage =
    "<script>addEventListener('message', (e) => { document.title = e.data; });"
    "opener.postMessage('hello', '*');</script>";

TEST_F(WindowTest, PagesOpenPopUpsRelatedToTheirWindow) {
  // This replaces the fixture's assets before any window opens.
  host.context_.assets = std::make_unique<MapAssets>(std::map<std::string, std::string>{
      {"/index.html", kOpenerPage}, {"/popup.html", kPopupPage}});
  platform::WindowConfig config;
  config.label = "main";
  config.width = 500;
  config.height = 400;
  config.url = platform::AppPage{"index.html"};
  auto& window = open(config);
  wait_loaded(window);
  auto opened = run_js(web_view_of(window), "return window.open('popup.html') !== null;");
  ASSERT_TRUE(opened) << opened.error();
  EXPECT_EQ(*opened, true);
  // The pop-up posts 'hello' to its opener, and the opener answers e.source with 'reply:hello'.
  // The pop-up then shows that as its title, so the title proves messages crossed both ways.
  ASSERT_TRUE(spin_until([&] { return host.windows.size() == 2; }));
  auto popup_entry = std::find_if(host.windows.begin(), host.windows.end(),
                                  [](const auto& entry) { return entry.first != "main"; });
  ASSERT_NE(popup_entry, host.windows.end());
  const std::string label = popup_entry->first;
  platform::NativeWindow& popup = *popup_entry->second;
  // The pop-up gets a generated label with the "view-" prefix and 41 characters in total.
  EXPECT_TRUE(label.starts_with("view-") && label.size() == 41) << label;
  GtkWindow* gtk = gtk_window_of(popup);
  ASSERT_TRUE(spin_until([&] { return mapped(gtk); })) << "the pop-up was not shown";
  WebKitWebView* view = web_view_of(popup);
  ASSERT_TRUE(spin_until([&] {
    const char* title = webkit_web_view_get_title(view);
    return title && std::string_view(title) == "reply:hello";
  })) << "no answer from the opener";
  EXPECT_EQ(popup.url(), "app://localhost/popup.html");

  // Its page calls name it, and it has the opener's description.
  auto answered = run_js(view, "return await __KORVANE_INTERNALS__.invoke('ping', {});");
  ASSERT_TRUE(answered) << answered.error();
  ASSERT_TRUE(host.last_call("ping"));
  // Both labels on the call name the pop-up, not its opener.
  EXPECT_EQ(host.last_call("ping")->window, label);
  EXPECT_EQ(host.last_call("ping")->webview, label);
  auto inner = popup.frame(platform::WindowFrame::Inner);
  ASSERT_TRUE(inner);
  // The pop-up inherits the opener's 500x400 inner size.
  EXPECT_EQ(inner->size.width, 500u);
  EXPECT_EQ(inner->size.height, 400u);

  // It may close itself.
  ASSERT_TRUE(run_js(view, "window.close(); return true;"));
  // A page-initiated window.close() must remove the pop-up from host.windows.
  EXPECT_TRUE(spin_until([&] { return host.windows.size() == 1; }));
}

}  // namespace
}  // namespace kvtest
