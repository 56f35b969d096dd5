// The menu bar on a real window, and its accelerators typed on the keyboard.
#include "shell_window_test.h"

namespace kv_test {
namespace {

// The texts of a menu shell's items, separators left out.
std::vector<std::string> texts_of(GtkWidget* shell) {
  // Collects each item's label in child order, so a bar yields its titles left to right and a
  // submenu its entries top to bottom.
  std::vector<std::string> texts;
  GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
  for (GList* child = children; child; child = child->next) {
    // Separators have no label, and leaving them out makes the sizes checked below count titled
    // items only.
    if (!GTK_IS_SEPARATOR_MENU_ITEM(child->data)) {
      texts.emplace_back(gtk_menu_item_get_label(GTK_MENU_ITEM(child->data)));
    }
  }
  // gtk_container_get_children returns a new list whose widgets are not referenced, so only the
  // list itself is freed.
  g_list_free(children);
  return texts;
}

// Depth-first search that returns the widget itself if it is a menu bar, else the first bar among
// its descendants in child order, else nullptr.
GtkWidget* find_menu_bar(GtkWidget* widget) {
  if (GTK_IS_MENU_BAR(widget)) return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GtkWidget* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  // The `!found` condition ends the walk at the first subtree that holds a bar.
  for (GList* child = children; child && !found; child = child->next) {
    found = find_menu_bar(GTK_WIDGET(child->data));
  }
  g_list_free(children);
  return found;
}

// The submenu under the bar's item titled `title`.
GtkWidget* submenu_of(GtkWidget* bar, const std::string& title) {
  // Returns nullptr when no title matches or the matching item has no submenu.
  GtkWidget* found = nullptr;
  GList* items = gtk_container_get_children(GTK_CONTAINER(bar));
  for (GList* item = items; item && !found; item = item->next) {
    if (gtk_menu_item_get_label(GTK_MENU_ITEM(item->data)) == title) {
      found = gtk_menu_item_get_submenu(GTK_MENU_ITEM(item->data));
    }
  }
  g_list_free(items);
  return found;
}

using MenuTest = ShellWindowTest;

TEST_F(MenuTest, BarShowsTheFourSubmenus) {
  GtkWidget* bar = find_menu_bar(GTK_WIDGET(gtk_window("main")));
  ASSERT_TRUE(bar);
  EXPECT_EQ(texts_of(bar), (std::vector<std::string>{"Edit", "View", "Window", "Help"}));
  auto view = texts_of(submenu_of(bar, "View"));
  // Asserted before indexing, so view[0] and view[1] are read only when all three entries are
  // there.
  ASSERT_EQ(view.size(), 3u);
  EXPECT_EQ(view[0], "Reload");
  EXPECT_EQ(view[1], "Developer Tools");
  auto window = texts_of(submenu_of(bar, "Window"));
  ASSERT_EQ(window.size(), 4u);
  EXPECT_EQ(window[0], "New Window");
  EXPECT_EQ(texts_of(submenu_of(bar, "Edit")).size(), 6u);
  EXPECT_EQ(texts_of(submenu_of(bar, "Help")).size(), 1u);
}

TEST_F(MenuTest, CtrlNOpensASecondWindowWithTheMenu) {
  press("main", "ctrl+n");
  ASSERT_TRUE(kvtest::spin_until([&] { return app->windows().size() == 2; }));
  std::string label;
  // Keeps the label that is not "main"; if there is none, it stays empty and the size check fails.
  for (const auto& [name, window] : app->windows()) {
    if (name != "main") label = name;
  }
  EXPECT_EQ(label.size(), 41u);
  EXPECT_TRUE(label.starts_with("view-")) << label;
  EXPECT_TRUE(find_menu_bar(GTK_WIDGET(gtk_window(label))));
}

// Key presses are handled in order: once the inspector that Ctrl+Shift+I opens is there,
// the Ctrl+N before it has been handled.
TEST_F(MenuTest, CtrlNOnAJavascriptAddressOpensNothing) {
  // With the current address set to a javascript: URL, Ctrl+N is expected to open no window.
  app->state<kv_desktop_lib::CurrentUrl>().write("javascript:document.title='ran'");
  press("main", "ctrl+n");
  press("main", "ctrl+shift+i");
  auto main = app->get_window("main");
  ASSERT_TRUE(kvtest::spin_until([&] { return main->is_devtools_open() == true; }));
  // Counted only once the inspector is open, by which time any extra window would already exist.
  EXPECT_EQ(app->windows().size(), 1u);
}

TEST_F(MenuTest, CtrlShiftITwiceOpensThenClosesTheInspectorOfMain) {
  auto main = app->get_window("main");
  // The first press must find the inspector closed for the open-then-close sequence to hold.
  ASSERT_EQ(main->is_devtools_open(), false);
  press("main", "ctrl+shift+i");
  EXPECT_TRUE(kvtest::spin_until([&] { return main->is_devtools_open() == true; }));
  press("main", "ctrl+shift+i");
  EXPECT_TRUE(kvtest::spin_until([&] { return main->is_devtools_open() == false; }));
}

}  // namespace
}  // namespace kv_test
