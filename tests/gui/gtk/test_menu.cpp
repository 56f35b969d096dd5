// The window menu: custom items reached by their accelerator, predefined items' own texts
// and actions.
#include <array>

#include "gtk_fixture.h"

namespace kvtest {
namespace {

using platform::gtk::gtk_window_of;

platform::Menu app_menu() {
  // A custom item with its own accelerator is followed in File by a separator and the predefined
  // close action; every result is dereferenced, so construction must succeed.
  auto reload = platform::MenuItem::with_id("reload-id", "Reload", true, "CmdOrCtrl+Shift+K");
  auto file = platform::Submenu::with_items(
      "File", true,
      {*reload, platform::PredefinedItem{platform::PredefinedKind::Separator},
       platform::PredefinedItem{platform::PredefinedKind::CloseWindow}});
  auto edit = platform::Submenu::with_items(
      "Edit", true,
      {platform::PredefinedItem{platform::PredefinedKind::Copy},
       platform::PredefinedItem{platform::PredefinedKind::SelectAll}});
  return *platform::Menu::with_items({*file, *edit});
}

// The labels of a menu shell's items, with their mnemonics.
std::vector<std::string> labels_of(GtkWidget* shell) {
  std::vector<std::string> labels;
  GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
  for (GList* l = children; l; l = l->next) {
    // Separators have no label and are skipped, so File gives two labels for its three entries.
    if (!GTK_IS_SEPARATOR_MENU_ITEM(l->data)) {
      labels.push_back(gtk_menu_item_get_label(GTK_MENU_ITEM(l->data)));
    }
  }
  g_list_free(children);
  return labels;
}

// The menu bar at the top of the window's box, or null.
GtkWidget* menu_bar_of(GtkWindow* window) {
  // The window's child is a box whose first child is the menu bar when a menu is set; any other
  // first child gives null.
  GtkWidget* box = gtk_bin_get_child(GTK_BIN(window));
  GList* children = gtk_container_get_children(GTK_CONTAINER(box));
  GtkWidget* first = children ? GTK_WIDGET(children->data) : nullptr;
  g_list_free(children);
  return first && GTK_IS_MENU_BAR(first) ? first : nullptr;
}

class MenuTest : public GtkTest {
 protected:
  MenuTest() {
    // The page served from memory holds a single autofocused input.
    host.context_.assets = std::make_unique<MapAssets>(
        std::map<std::string, std::string>{{"/index.html", "<input autofocus>"}});
  }

  void press(platform::NativeWindow& window, const std::string& keys) {
    settle();  // the window takes in a new menu's accelerators when idle
    GtkWindow* gtk = gtk_window_of(window);
    window.set_focus();
    ASSERT_TRUE(spin_until([&] { return gtk_window_is_active(gtk); }));
    // --clearmodifiers keeps keys already held from changing the chord that xdotool sends.
    ASSERT_TRUE(xdotool({"key", "--clearmodifiers", keys}));
  }
};

TEST_F(MenuTest, BarSitsAboveTheViewWithGtkTexts) {
  auto& window = open_loaded("main", platform::AppPage{"index.html"});
  const platform::Menu menu = app_menu();
  // set_menu takes a pointer; null removes the bar, as the end of this test checks.
  window.set_menu(&menu);
  GtkWidget* bar = menu_bar_of(gtk_window_of(window));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(labels_of(bar), (std::vector<std::string>{"File", "Edit"}));
  GList* items = gtk_container_get_children(GTK_CONTAINER(bar));
  GtkWidget* file = gtk_menu_item_get_submenu(GTK_MENU_ITEM(items->data));
  GtkWidget* edit = gtk_menu_item_get_submenu(GTK_MENU_ITEM(items->next->data));
  g_list_free(items);
  // Predefined items carry GTK's own texts with mnemonic underscores, while custom items keep
  // their text as given.
  EXPECT_EQ(labels_of(file), (std::vector<std::string>{"Reload", "_Close Window"}));
  EXPECT_EQ(labels_of(edit), (std::vector<std::string>{"_Copy", "Select _All"}));

  window.set_menu(nullptr);
  EXPECT_EQ(menu_bar_of(gtk_window_of(window)), nullptr);
}

TEST_F(MenuTest, AcceleratorsReachTheHandlerAndPredefinedActions) {
  auto& window = open_loaded("main", platform::AppPage{"index.html"});
  const platform::Menu menu = app_menu();
  window.set_menu(&menu);
  // Ctrl+Shift+K matches the CmdOrCtrl+Shift+K accelerator here, so the host receives reload-id.
  press(window, "ctrl+shift+k");
  ASSERT_TRUE(spin_until([&] { return !host.menu_ids.empty(); }));
  EXPECT_EQ(host.menu_ids, std::vector<std::string>{"reload-id"});

  // A replaced menu leaves no accelerator of the old one behind.
  const platform::Menu other = *platform::Menu::with_items({*platform::Submenu::with_items(
      "Other", true, {*platform::MenuItem::with_id("other-id", "Other", true, "Ctrl+J")})});
  window.set_menu(&other);
  // If the old accelerator still fired, reload-id would appear twice and the comparison below
  // would fail.
  press(window, "ctrl+shift+k");
  press(window, "ctrl+j");
  ASSERT_TRUE(spin_until([&] { return host.menu_ids.size() == 2; }));
  EXPECT_EQ(host.menu_ids, (std::vector<std::string>{"reload-id", "other-id"}));

  window.set_menu(&menu);
  // Ctrl+W reaches the predefined CloseWindow item of the reinstalled menu, which destroys the
  // window.
  press(window, "ctrl+w");
  EXPECT_TRUE(spin_until([&] { return !host.destroyed.empty(); }));
}

TEST_F(MenuTest, TheViewKeepsTheDescribedSizeBesideTheBar) {
  platform::WindowConfig config;
  config.width = 640;
  config.height = 480;
  config.url = platform::AppPage{"index.html"};
  auto& window = open(config);
  wait_loaded(window);
  GtkWidget* view = GTK_WIDGET(platform::gtk::web_view_of(window));
  auto view_is = [&](int width, int height) {
    return spin_until([&] {
      return gtk_widget_get_allocated_width(view) == width &&
             gtk_widget_get_allocated_height(view) == height;
    });
  };
  ASSERT_TRUE(view_is(640, 480));
  const platform::Menu menu = app_menu();
  window.set_menu(&menu);
  GtkWidget* bar = menu_bar_of(gtk_window_of(window));
  // An unallocated GTK widget reports 1 as its size, so this waits until the bar has been laid
  // out.
  ASSERT_TRUE(spin_until([&] { return gtk_widget_get_allocated_height(bar) > 1; }));
  // The bar adds to the window instead of taking space from the view.
  EXPECT_TRUE(view_is(640, 480)) << gtk_widget_get_allocated_width(view) << "x"
                                 << gtk_widget_get_allocated_height(view);
  auto inner = window.frame(platform::WindowFrame::Inner);
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->size.width, 640u);
  EXPECT_EQ(inner->size.height, 480u);
  auto outer = window.frame(platform::WindowFrame::Outer);
  ASSERT_TRUE(outer);
  // With a 30-pixel bar, the outer frame is 510 high and the inner frame starts 30 pixels below
  // the outer one.
  EXPECT_EQ(outer->size.height, 480u + gtk_widget_get_allocated_height(bar));
  EXPECT_EQ(inner->position.y, outer->position.y + gtk_widget_get_allocated_height(bar));

  window.set_menu(nullptr);
  // Removing the bar leaves the view at 640 by 480.
  EXPECT_TRUE(view_is(640, 480));
}

TEST_F(MenuTest, AboutShowsTheProgramsIconAndCompany) {
  // A 16 by 16 RGBA image whose every byte is 200, so the logo's first byte shows which image was
  // used.
  static const std::array<uint8_t, 16 * 16 * 4> pixels = [] {
    std::array<uint8_t, 16 * 16 * 4> rgba{};
    rgba.fill(200);
    return rgba;
  }();
  host.context_.default_window_icon = platform::Image{pixels, 16, 16};
  host.context_.package.authors = "Korvane Test Ltd";
  auto& window = open_loaded("main", platform::AppPage{"index.html"});
  const platform::Menu menu = *platform::Menu::with_items({*platform::Submenu::with_items(
      "Help", true, {platform::PredefinedItem{platform::PredefinedKind::About}})});
  window.set_menu(&menu);
  GList* items = gtk_container_get_children(GTK_CONTAINER(menu_bar_of(gtk_window_of(window))));
  GtkWidget* help = gtk_menu_item_get_submenu(GTK_MENU_ITEM(items->data));
  g_list_free(items);
  GList* entries = gtk_container_get_children(GTK_CONTAINER(help));
  // Activating the item opens the dialog without any key or pointer event.
  gtk_menu_item_activate(GTK_MENU_ITEM(entries->data));
  g_list_free(entries);

  GtkAboutDialog* about = nullptr;
  // The dialog is found among the toplevel windows once GTK has created it.
  ASSERT_TRUE(spin_until([&] {
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* l = toplevels; l; l = l->next) {
      if (GTK_IS_ABOUT_DIALOG(l->data)) about = GTK_ABOUT_DIALOG(l->data);
    }
    g_list_free(toplevels);
    return about != nullptr;
  }));
  EXPECT_STREQ(gtk_about_dialog_get_program_name(about), "korvane-test");
  EXPECT_STREQ(gtk_about_dialog_get_copyright(about), "Korvane Test Ltd");
  GdkPixbuf* logo = gtk_about_dialog_get_logo(about);
  ASSERT_NE(logo, nullptr) << "GTK's missing-image icon";
  EXPECT_EQ(gdk_pixbuf_get_width(logo), 16);
  EXPECT_EQ(gdk_pixbuf_read_pixels(logo)[0], 200);
  // Destroying the dialog keeps it from outliving the test.
  gtk_widget_destroy(GTK_WIDGET(about));
}

}  // namespace
}  // namespace kvtest
