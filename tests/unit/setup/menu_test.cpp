// The menu bar and the three menu commands.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "shell_app.h"

namespace kv_test {
namespace {

using Requests = std::vector<std::string>;

// Gives readable names for predefined kinds; any value not listed maps to "?".
const char* kind_name(platform::PredefinedKind kind) {
  using K = platform::PredefinedKind;
  switch (kind) {
    case K::About:
      return "About";
    case K::Separator:
      return "Separator";
    case K::Undo:
      return "Undo";
    case K::Redo:
      return "Redo";
    case K::Cut:
      return "Cut";
    case K::Copy:
      return "Copy";
    case K::Paste:
      return "Paste";
    case K::SelectAll:
      return "SelectAll";
    case K::Fullscreen:
      return "Fullscreen";
    case K::Minimize:
      return "Minimize";
    case K::Maximize:
      return "Maximize";
    case K::CloseWindow:
      return "CloseWindow";
  }
  return "?";
}

// An item is written as id "text", then its modifiers in Ctrl, Shift, Alt, Super order and its
// key, then " disabled" when it is disabled. A predefined entry becomes its kind name, and a
// submenu becomes its title followed by each child and ";". For example: View: reload "Reload"
// Ctrl+R; ...
std::string describe(const platform::MenuEntry& entry) {
  if (const auto* item = std::get_if<platform::MenuItem>(&entry)) {
    std::string text = item->id + " \"" + item->text + "\"";
    if (const auto& acc = item->accelerator) {
      text += std::string(" ") + (acc->ctrl ? "Ctrl+" : "") + (acc->shift ? "Shift+" : "") +
              (acc->alt ? "Alt+" : "") + (acc->super ? "Super+" : "") + acc->key;
    }
    return item->enabled ? text : text + " disabled";
  }
  if (const auto* predefined = std::get_if<platform::PredefinedItem>(&entry)) {
    return kind_name(predefined->kind);
  }
  const auto& submenu = std::get<platform::Submenu>(entry);
  std::string text = submenu.title + (submenu.enabled ? ":" : " (disabled):");
  for (const auto& child : submenu.items) text += " " + describe(child) + ";";
  return text;
}

TEST(Menu, BarHoldsEditViewWindowHelp) {
  auto menu = kv_desktop_lib::build_menu();
  ASSERT_TRUE(menu) << menu.error().message;
  std::vector<std::string> described;
  std::set<std::string> ids = {menu->id};
  for (const auto& entry : menu->items) {
    described.push_back(describe(entry));
    // std::get throws if a top-level entry is not a submenu, which fails the test.
    ids.insert(std::get<platform::Submenu>(entry).id);
  }
  EXPECT_EQ(described,
            (std::vector<std::string>{
                "Edit: Undo; Redo; Separator; Cut; Copy; Paste; SelectAll;",
                "View: reload \"Reload\" Ctrl+R; devtools \"Developer Tools\" Ctrl+Shift+I; "
                "Separator; Fullscreen;",
                "Window: new_window \"New Window\" Ctrl+N; Minimize; Maximize; CloseWindow;",
                "Help: About;",
            }));
  // The platform's ids for the bar and the submenus: distinct, and none of the shell's.
  EXPECT_EQ(ids.size(), 5u);
  for (const char* shell_id : {"", "reload", "devtools", "new_window"}) {
    EXPECT_FALSE(ids.contains(shell_id)) << shell_id;
  }
}

// Activations reach the handler as the platform delivers them.
class MenuEvents : public testing::Test {
 protected:
  // The handler is registered in the constructor, so every press in these tests goes through
  // handle_menu_event.
  MenuEvents() { shell.app().on_menu_event(kv_desktop_lib::handle_menu_event); }
  // Simulates the platform delivering an activation for id.
  void press(const std::string& id) { shell.backend().host().menu_activated(id); }
  void set_current_url(std::string text) {
    shell.app().state<kv_desktop_lib::CurrentUrl>().write(std::move(text));
  }
  // Returns the windows created after index `before`. `before` starts at 0, so every window counts
  // until a test moves it.
  std::vector<std::shared_ptr<platform::headless::HeadlessWindow>> new_windows() const {
    auto created = shell.backend().created();
    return {created.begin() + static_cast<std::ptrdiff_t>(before), created.end()};
  }

  ShellApp shell = make_shell_app(false);
  size_t before = 0;
};

// Without a window "main" nothing happens, even when another window exists. Each press asks
// whether the tools are open and then opens or closes them, and view-a is never touched.
TEST_F(MenuEvents, DeveloperToolsToggleOnlyMain) {
  press("devtools");  // no window "main": nothing
  open_window(shell.app(), "view-a");
  press("devtools");
  EXPECT_EQ(requests_since(shell, "view-a"), Requests{});

  open_window(shell.app(), "main");
  press("devtools");
  EXPECT_TRUE(shell.backend().window("main")->state().devtools_open);
  press("devtools");
  EXPECT_FALSE(shell.backend().window("main")->state().devtools_open);
  EXPECT_EQ(requests_since(shell, "main"),
            (Requests{"is_devtools_open", "open_devtools", "is_devtools_open", "close_devtools"}));
  EXPECT_EQ(requests_since(shell, "view-a"), Requests{});
}

TEST_F(MenuEvents, NewWindowWithoutAnAddressOpensTheFallback) {
  press("new_window");
  auto opened = new_windows();
  ASSERT_EQ(opened.size(), 1u);
  // With no address reported, the fallback is compared in its parsed href form, since the window
  // holds the normalized URL.
  EXPECT_EQ(opened[0]->state().url,
            platform::Url::parse(kv_desktop_lib::FALLBACK_URL).value().href());
}

TEST_F(MenuEvents, NewWindowOnAnAddressThatDoesNotParseOpensNothing) {
  for (const char* text : {"", "not a url", "https://"}) {
    set_current_url(text);
    press("new_window");
    EXPECT_TRUE(new_windows().empty()) << text;
  }
}

TEST_F(MenuEvents, NewWindowTwiceOpensTwoFreshViewsOnTheReportedAddress) {
  set_current_url("https://desk.korvane.example/inbox?id=3#top");
  press("new_window");
  press("new_window");
  auto opened = new_windows();
  ASSERT_EQ(opened.size(), 2u);
  // The expected label is "view-" plus a lowercase version-4 UUID: 5 + 36 = 41 characters, and the
  // two labels must differ.
  const std::regex label(
      "view-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  for (const auto& window : opened) {
    EXPECT_EQ(window->label().size(), 41u);
    EXPECT_TRUE(std::regex_match(window->label(), label)) << window->label();
    auto state = window->state();
    // The reported address is used as is, including its query and fragment.
    EXPECT_EQ(state.url, "https://desk.korvane.example/inbox?id=3#top");
    EXPECT_EQ(state.title, "Korvane");
    EXPECT_EQ(state.width, 1024);
    EXPECT_EQ(state.height, 768);
    EXPECT_TRUE(shell.app().get_window(window->label()));
  }
  EXPECT_NE(opened[0]->label(), opened[1]->label());
}

TEST_F(MenuEvents, NewWindowAfterThePoisonedLockOpensTheFallbackAndFailuresAreSilent) {
  set_current_url("https://desk.korvane.example/reported");
  auto& state = shell.app().state<kv_desktop_lib::CurrentUrl>();
  EXPECT_THROW(state.with_value([](auto&) { throw std::runtime_error("poison"); }),
               std::runtime_error);
  press("new_window");
  ASSERT_EQ(new_windows().size(), 1u);
  // A poisoned state is handled like an absent address: the fallback opens.
  EXPECT_EQ(new_windows()[0]->state().url,
            platform::Url::parse(kv_desktop_lib::FALLBACK_URL).value().href());

  before = shell.backend().created().size();
  // After the failure no window appears and no error escapes the handler; only the window opened
  // just above exists.
  shell.backend().fail_window_creation("no display");
  press("new_window");
  EXPECT_TRUE(new_windows().empty());
  EXPECT_EQ(shell.app().windows().size(), 1u);
}

TEST_F(MenuEvents, OtherIdsDoNothing) {
  open_window(shell.app(), "main");
  before = shell.backend().created().size();
  // Ids match exactly, so case changes, a trailing space, a prefix or an empty id do nothing.
  for (const char* id : {"Reload", "new_window ", "devtool", "copy", "", "__menu_1"}) press(id);
  EXPECT_TRUE(new_windows().empty());
  EXPECT_EQ(requests_since(shell, "main"), Requests{});
}

TEST_F(MenuEvents, ReloadSendsMainToTheOfflinePageWhenTheFallbackIsUnreachable) {
  open_window(shell.app(), "main");
  press("reload");
  const std::string offline = "navigate " + std::string(kv_desktop_lib::OFFLINE_PAGE_URL);
  // pump_until returns false if main is never sent to the offline page.
  EXPECT_TRUE(shell.backend().pump_until([&] {
    auto requests = requests_since(shell, "main");
    return std::ranges::find(requests, offline) != requests.end();
  }));
}

}  // namespace
}  // namespace kv_test
