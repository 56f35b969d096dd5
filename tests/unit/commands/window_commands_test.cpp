// Window and web-view commands on the headless backend: the target window, the queries,
// the two toggles, and windows that pages create.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "commands_app.h"

namespace {

using platform::Json;
using testing::ElementsAre;
using testing::HasSubstr;

// ok() runs a command, reports any error through a non-fatal expectation and then returns the
// string "failed", so later comparisons fail visibly instead of dereferencing an empty answer.
class WindowCommands : public testing::Test {
 protected:
  Json ok(const std::string& window, const std::string& command, Json args = Json::object()) {
    auto answer = app.call(window, command, std::move(args));
    EXPECT_TRUE(answer) << command << ": " << (answer ? "" : answer.error());
    return answer.value_or(Json("failed"));
  }

  kv_test::CommandsApp app;
};

TEST_F(WindowCommands, QueriesTargetTheLabelledWindowOrTheCaller) {
  // y is not given; the outer_position check below expects it to default to 0.
  app.open_window("view-1", {{"title", "Second"}, {"width", 300}, {"height", 200}, {"x", 10}});
  EXPECT_EQ(ok("main", "plugin:window|title"), "Korvane");
  // A "label" argument redirects the query to that window; without one, the calling window is the
  // target.
  EXPECT_EQ(ok("main", "plugin:window|title", {{"label", "view-1"}}), "Second");
  EXPECT_EQ(ok("view-1", "plugin:window|inner_size"), (Json{{"width", 300}, {"height", 200}}));
  EXPECT_EQ(ok("view-1", "plugin:window|outer_position"), (Json{{"x", 10}, {"y", 0}}));
  // Windows are expected in the order main, then view-1.
  EXPECT_EQ(ok("main", "plugin:window|get_all_windows"), (Json{"main", "view-1"}));
  EXPECT_EQ(ok("main", "plugin:window|is_resizable"), true);
  EXPECT_EQ(ok("main", "plugin:window|theme"), "light");

  // An unknown label is an error that names the label, not a false answer.
  auto missing = app.call("main", "plugin:window|is_visible", {{"label", "nope"}});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "window not found: nope");
}

// The request log shows each toggle issuing the opposite of the current state, and a window opened
// with maximizable false stays unmaximised after its toggle.
TEST_F(WindowCommands, ToggleMaximizeFlipsOnlyMaximizableWindows) {
  app.open_window("fixed", {{"maximizable", false}});
  ASSERT_TRUE(app.call("main", "plugin:window|internal_toggle_maximize"));
  EXPECT_EQ(ok("main", "plugin:window|is_maximized"), true);
  ASSERT_TRUE(app.call("main", "plugin:window|internal_toggle_maximize"));
  EXPECT_EQ(ok("main", "plugin:window|is_maximized"), false);
  EXPECT_THAT(app.backend().window("main")->requests(), ElementsAre("maximize", "unmaximize"));

  ASSERT_TRUE(app.call("fixed", "plugin:window|internal_toggle_maximize"));
  EXPECT_EQ(ok("fixed", "plugin:window|is_maximized"), false);
}

TEST_F(WindowCommands, MonitorsAndCursor) {
  Json screen{{"name", "headless"},
              {"position", {{"x", 0}, {"y", 0}}},
              {"size", {{"width", 1920}, {"height", 1080}}},
              {"workArea",
               {{"position", {{"x", 0}, {"y", 0}}}, {"size", {{"width", 1920}, {"height", 1080}}}}},
              {"scaleFactor", 1.0}};
  EXPECT_EQ(ok("main", "plugin:window|primary_monitor"), screen);
  EXPECT_EQ(ok("main", "plugin:window|current_monitor"), screen);
  EXPECT_EQ(ok("main", "plugin:window|available_monitors"), Json::array({screen}));
  EXPECT_EQ(ok("main", "plugin:window|monitor_from_point", {{"x", 1919}, {"y", 0}}), screen);
  // Monitor bounds are half-open: x 1919 lies inside the 1920-wide screen, x 1920 does not and
  // answers null.
  EXPECT_EQ(ok("main", "plugin:window|monitor_from_point", {{"x", 1920}, {"y", 0}}), nullptr);
  EXPECT_EQ(ok("main", "plugin:window|cursor_position"), (Json{{"x", 0}, {"y", 0}}));

  // A window placed beyond every monitor has no current monitor, so the answer is null rather than
  // an error.
  app.open_window("away", {{"x", 5000}, {"y", 5000}});
  EXPECT_EQ(ok("away", "plugin:window|current_monitor"), nullptr);
}

TEST_F(WindowCommands, WebviewsAndDevtools) {
  app.open_window("view-1");
  EXPECT_EQ(ok("view-1", "plugin:webview|get_all_webviews"),
            (Json{{{"label", "main"}, {"windowLabel", "main"}},
                  {{"label", "view-1"}, {"windowLabel", "view-1"}}}));
  EXPECT_EQ(ok("main", "plugin:webview|webview_position"), (Json{{"x", 0}, {"y", 0}}));
  EXPECT_EQ(ok("main", "plugin:webview|webview_size"), (Json{{"width", 1024}, {"height", 768}}));

  // Each toggle first asks whether devtools are open and then opens or closes them, which is why
  // the log holds query and action pairs.
  ok("main", "plugin:webview|internal_toggle_devtools");
  ok("main", "plugin:webview|internal_toggle_devtools");
  EXPECT_THAT(
      app.backend().window("main")->requests(),
      ElementsAre("is_devtools_open", "open_devtools", "is_devtools_open", "close_devtools"));

  // The window disappears only after the backend pumps its queue; closing another webview leaves
  // the caller's window in place.
  ok("main", "plugin:webview|webview_close", {{"label", "view-1"}});
  app.backend().pump();
  EXPECT_FALSE(app.app().get_window("view-1"));
  EXPECT_TRUE(app.app().get_window("main"));
}

// The fields given in options reach the backend window's state unchanged.
TEST_F(WindowCommands, PageCreatedWindowTakesTheWindowDescription) {
  ok("main", "plugin:webview|create_webview_window",
     {{"options",
       {{"label", "view-2"},
        {"url", "https://desk.example/x"},
        {"title", "T"},
        {"visible", false}}}});
  auto created = app.backend().window("view-2");
  ASSERT_TRUE(created);
  EXPECT_EQ(created->state().url, "https://desk.example/x");
  EXPECT_EQ(created->state().title, "T");
  EXPECT_FALSE(created->state().visible);
}

// Each refusal is matched by substring; options with no label get the same label error as a label
// holding a space.
TEST_F(WindowCommands, PageCreatedWindowRefusals) {
  struct Case {
    Json options;
    const char* error;
  };
  const Case cases[] = {
      {{{"label", "main"}}, "a window with the label \"main\" already exists"},
      {{{"url", "bootstrap.html"}}, "label: names hold only"},
      {{{"label", "a b"}}, "label: names hold only"},
      {{{"label", "v"}, {"url", "file:///etc/passwd"}}, "url: only app pages and http(s)"},
      {{{"label", "v"}, {"colour", "red"}}, "unknown window field \"colour\""},
      {{{"label", "v"}, {"width", "wide"}}, "invalid window field \"width\""},
  };
  for (const auto& c : cases) {
    auto answer =
        app.call("main", "plugin:webview|create_webview_window", {{"options", c.options}});
    ASSERT_FALSE(answer) << c.options;
    EXPECT_THAT(answer.error(), HasSubstr(c.error));
  }
  // After every refusal only main remains, so no refused request left a window behind.
  EXPECT_EQ(app.app().windows().size(), 1u);
}

}  // namespace
