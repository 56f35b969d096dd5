// The setup hook against a headless application and a temporary XDG home: what each step
// puts in place, and where a failing step stops it.
#include <gtest/gtest.h>

#include "shell_app.h"
#include "temp_xdg_home.h"

namespace kv_test {
namespace {

namespace fs = std::filesystem;
using Requests = std::vector<std::string>;

const std::string kOfflinePage(kv_desktop_lib::OFFLINE_PAGE_URL);

void emit_link(const platform::AppHandle& app) {
  // ASSERT inside a void helper ends only the helper; the calling test goes on.
  ASSERT_TRUE(app.emit(platform::kDeepLinkOpenEvent, platform::Json::array({"korvane://x"})));
}

void emit_logout(const platform::AppHandle& app) {
  ASSERT_TRUE(app.emit("logout-happened", nullptr));
}

// Waits for the start-up task to send `label` to the offline page.
bool startup_task_reached(const ShellApp& shell, const std::string& label) {
  // Pumps until the label has been sent to the offline page; false means it never was.
  return shell.backend().pump_until([&] {
    auto requests = requests_since(shell, label);
    return std::ranges::find(requests, "navigate " + kOfflinePage) != requests.end();
  });
}

TEST(Setup, TakesTheDeclaredMainAndPutsEveryBehaviourInPlace) {
  TempXdgHome home;
  // With true, main is declared up front, and setup must use it rather than create a second
  // window.
  auto shell = make_shell_app(true);
  // on_loop_ready comes first, as the core calls the hook once the loop is ready.
  platform::on_loop_ready(shell.app());
  ASSERT_TRUE(kv_desktop_lib::setup_app(shell.app()));

  EXPECT_EQ(shell.backend().created().size(), 1u);
  auto main = shell.backend().window("main");
  ASSERT_TRUE(main->state().menu);
  EXPECT_EQ(main->state().menu->items.size(), 4u);
  EXPECT_EQ(shell.app().plugin<platform::DeepLinkPlugin>()->is_registered("korvane"), true);

  // `seen` marks the request count before each step, so each step's requests are checked on their
  // own.
  size_t seen = main->requests().size();
  shell.backend().host().menu_activated("devtools");
  EXPECT_EQ(requests_since(shell, "main", seen), (Requests{"is_devtools_open", "open_devtools"}));
  seen = main->requests().size();
  emit_logout(shell.app());
  // Logout and a deep link both bring main forward.
  EXPECT_EQ(requests_since(shell, "main", seen), (Requests{"show", "set_focus"}));
  seen = main->requests().size();
  emit_link(shell.app());
  EXPECT_EQ(requests_since(shell, "main", seen), (Requests{"show", "set_focus"}));

  EXPECT_TRUE(startup_task_reached(shell, "main"));
  EXPECT_EQ(shell.backend().created().size(), 1u);
}

TEST(Setup, CreatesAMissingMainOnTheOfflinePage) {
  TempXdgHome home;
  // With false, setup creates main itself on the offline page, at 1024 by 768 with the menu set.
  auto shell = make_shell_app(false);
  platform::on_loop_ready(shell.app());
  ASSERT_TRUE(kv_desktop_lib::setup_app(shell.app()));

  ASSERT_EQ(shell.backend().created().size(), 1u);
  auto state = shell.backend().window("main")->state();
  EXPECT_EQ(state.url, kOfflinePage);
  EXPECT_EQ(state.title, "Korvane");
  EXPECT_EQ(state.width, 1024);
  EXPECT_EQ(state.height, 768);
  EXPECT_TRUE(state.menu);
  EXPECT_TRUE(startup_task_reached(shell, "main"));
}

TEST(Setup, FailedSchemeRegistrationEndsTheHookAfterTheListeners) {
  TempXdgHome home;
  // A regular file where the applications folder belongs makes scheme registration fail.
  write_text(home.root() / "data" / "applications", "a file where the folder belongs");
  auto shell = make_shell_app(false);
  open_window(shell.app(), "view-1");

  auto result = kv_desktop_lib::setup_app(shell.app());
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().message.starts_with("failed to register the URL scheme \"korvane\": "))
      << result.error().message;

  // Steps 1 to 3 stand: the menu, its handler and the logout listener.
  EXPECT_TRUE(shell.backend().window("view-1")->state().menu);
  // The new_window handler is in place and opens a second window.
  shell.backend().host().menu_activated("new_window");
  EXPECT_EQ(shell.backend().created().size(), 2u);
  // No open handler, no window "main", no start-up task.
  emit_link(shell.app());
  EXPECT_EQ(requests_since(shell, "view-1"), Requests{});
  emit_logout(shell.app());
  // Logout closes view-1 because it is not "main".
  EXPECT_EQ(requests_since(shell, "view-1"), Requests{"close"});
  shell.backend().pump();
  // The pump handles the close; no "main" ever appears.
  EXPECT_FALSE(shell.backend().window("main"));
}

TEST(Setup, FailedMainCreationEndsTheHookAfterTheOpenHandler) {
  TempXdgHome home;
  auto shell = make_shell_app(false);
  open_window(shell.app(), "view-1");
  // Window creation fails from here on, so only setup's main creation is affected.
  shell.backend().fail_window_creation("no display");

  auto result = kv_desktop_lib::setup_app(shell.app());
  ASSERT_FALSE(result);
  // The creation error is passed up unchanged.
  EXPECT_EQ(result.error().message, "no display");

  EXPECT_EQ(shell.app().plugin<platform::DeepLinkPlugin>()->is_registered("korvane"), true);
  emit_link(shell.app());
  // The open handler was registered before main creation failed, so a link brings view-1 forward.
  EXPECT_EQ(requests_since(shell, "view-1"), (Requests{"show", "set_focus"}));
  EXPECT_FALSE(shell.backend().window("main"));
}

TEST(SetupDeathTest, HookErrorStopsStartUpWithStatus101) {
  // The threadsafe style runs the death test in a re-executed child process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempXdgHome home;
  write_text(home.root() / "data" / "applications", "a file where the folder belongs");
  // The child builds the app with the deep-link plugin configured for "korvane" and runs the event
  // loop. The hook's error must end the process with status 101 and exactly one line that wraps
  // the registration error.
  EXPECT_EXIT(
      {
        auto shell = make_shell_app(true);
        // The hook as run() installs it, called by the core once the loop is ready.
        platform::Builder builder;
        builder.plugin(std::make_unique<platform::DeepLinkPlugin>());
        builder.setup(kv_desktop_lib::setup_app);
        auto context = make_context();
        context.config.plugins.emplace("deep-link",
                                       platform::Json{{"desktop", {{"schemes", {"korvane"}}}}});
        auto app = build_headless(std::move(builder), std::move(context));
        platform::run_event_loop(*app.app);
      },
      testing::ExitedWithCode(101),
      "^Failed to setup app: error encountered during setup hook: failed to register the URL "
      "scheme \"korvane\": cannot create .*/data/applications: Not a directory\n$");
}

}  // namespace
}  // namespace kv_test
