// What the application tells pages of itself, and the facilities that answer "not
// supported".
#include <gtest/gtest.h>

#include "commands_app.h"

namespace {

using platform::Json;

TEST(AppCommands, AnswerFromTheContext) {
  kv_test::CommandsApp app;
  // Each command is called from the main window with no arguments, and its JSON answer is
  // compared. `nullptr` expects a JSON null.
  const std::pair<const char*, Json> cases[] = {
      {"plugin:app|version", "1.0.0"},
      {"plugin:app|name", "Korvane Desktop"},
      {"plugin:app|identifier", KORVANE_IDENTIFIER},
      {"plugin:app|platform_version", "1.0.0"},
      {"plugin:app|bundle_type", nullptr},  // a test binary is not packaged
  };
  for (const auto& [command, expected] : cases) {
    auto answer = app.call("main", command);
    ASSERT_TRUE(answer) << command << ": " << answer.error();
    EXPECT_EQ(*answer, expected) << command;
  }
}

TEST(UnsupportedCommands, NameTheCommand) {
  kv_test::CommandsApp app;
  for (const char* command :
       {"plugin:tray|new", "plugin:tray|set_show_menu_on_left_click", "plugin:menu|popup",
        "plugin:menu|set_as_windows_menu_for_nsapp", "plugin:image|from_bytes"}) {
    // Each unsupported command must fail with an error that names the command itself, so a page
    // can tell which call was refused.
    auto answer = app.call("main", command);
    ASSERT_FALSE(answer) << command;
    EXPECT_EQ(answer.error(), std::string(command) + " is not supported on this platform");
  }
  // Closing a resource id that was never handed out fails, and the message carries the id.
  auto closed = app.call("main", "plugin:resources|close", {{"rid", 7}});
  ASSERT_FALSE(closed);
  EXPECT_EQ(closed.error(), "resource id 7 not found");
}

}  // namespace
