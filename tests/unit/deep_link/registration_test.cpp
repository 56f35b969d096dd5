// Registration of the configured schemes into a temporary XDG home.
#include <gtest/gtest.h>

#include "deep_link_app.h"
#include "platform/process.h"
#include "temp_xdg_home.h"

namespace kv_test {
namespace {

namespace fs = std::filesystem;

const std::string kDesktopFile = "example.korvane.desktop-korvane.desktop";

std::string expected_entry(std::string_view scheme) {
  return "[Desktop Entry]\nType=Application\nName=Korvane Desktop\nExec=\"" +
         platform::current_exe().string() +
         "\" %u\nTerminal=false\nNoDisplay=true\nMimeType=x-scheme-handler/" + std::string(scheme) +
         ";\n";
}

TEST(Registration, WritesTheDesktopEntryAndTheDefaultHandler) {
  TempXdgHome home;
  auto app = make_deep_link_app(schemes_config({"korvane"}));
  ASSERT_TRUE(app.plugin);
  EXPECT_EQ(app.plugin->is_registered("korvane"), false);

  ASSERT_TRUE(app.plugin->register_all());
  EXPECT_EQ(read_text(home.applications() / kDesktopFile), expected_entry("korvane"));
  EXPECT_EQ(read_text(home.mimeapps()),
            "[Default Applications]\nx-scheme-handler/korvane=" + kDesktopFile + "\n");
  EXPECT_EQ(app.plugin->is_registered("korvane"), true);
  EXPECT_EQ(app.plugin->is_registered("other"), false);

  // A second start writes the same files again, and nothing else.
  auto first = home.files();
  ASSERT_TRUE(app.plugin->register_all());
  EXPECT_EQ(home.files(), first);
}

TEST(Registration, KeepsTheRestOfAnExistingMimeappsList) {
  TempXdgHome home;
  const std::string before =
      "# my associations\n"
      "[Added Associations]\n"
      "text/html=firefox.desktop;\n"
      "x-scheme-handler/korvane=other.desktop;\n"
      "\n"
      "[Default Applications]\n"
      "text/html=firefox.desktop\n"
      "x-scheme-handler/korvane = old-handler.desktop\n"
      "x-scheme-handler/mailto=thunderbird.desktop\n"
      "\n"
      "[Removed Associations]\n"
      "image/png=gimp.desktop;\n";
  write_text(home.mimeapps(), before);
  auto app = make_deep_link_app(schemes_config({"korvane"}));
  EXPECT_EQ(app.plugin->is_registered("korvane"), false);
  ASSERT_TRUE(app.plugin->register_all());
  std::string after = before;
  after.replace(after.find("x-scheme-handler/korvane = old-handler.desktop"),
                std::string_view("x-scheme-handler/korvane = old-handler.desktop").size(),
                "x-scheme-handler/korvane=" + kDesktopFile);
  EXPECT_EQ(read_text(home.mimeapps()), after);
  EXPECT_EQ(app.plugin->is_registered("korvane"), true);

  // Another program taking the scheme over is noticed.
  write_text(home.mimeapps(), before);
  EXPECT_EQ(app.plugin->is_registered("korvane"), false);
}

TEST(Registration, StopsAtTheFirstSchemeThatFails) {
  TempXdgHome home;
  // A folder where the second scheme's desktop file belongs: it cannot be replaced.
  fs::create_directories(home.applications() / "example.korvane.desktop-beta.desktop");
  auto app = make_deep_link_app(schemes_config({"alpha", "beta", "gamma"}));
  auto registered = app.plugin->register_all();
  ASSERT_FALSE(registered);
  EXPECT_TRUE(
      registered.error().message.starts_with("failed to register the URL scheme \"beta\": "))
      << registered.error().message;
  EXPECT_EQ(read_text(home.mimeapps()),
            "[Default Applications]\n"
            "x-scheme-handler/alpha=example.korvane.desktop-alpha.desktop\n");
  EXPECT_FALSE(fs::exists(home.applications() / "example.korvane.desktop-gamma.desktop"));
  // No temporary file is left behind.
  for (const auto& [path, content] : home.files()) {
    EXPECT_EQ(path.find(".desktop."), std::string::npos) << path;
  }
}

TEST(Registration, UnwritableFoldersAreWordedErrors) {
  TempXdgHome home;
  write_text(home.root() / "data" / "applications", "a file, not a folder");
  auto app = make_deep_link_app(schemes_config({"korvane"}));
  auto registered = app.plugin->register_all();
  ASSERT_FALSE(registered);
  EXPECT_EQ(registered.error().message,
            "failed to register the URL scheme \"korvane\": cannot create " +
                home.applications().string() + ": Not a directory");
  EXPECT_FALSE(fs::exists(home.mimeapps()));
}

TEST(Registration, NoConfigurationWritesNothing) {
  TempXdgHome home;
  auto app = make_deep_link_app(nullptr);
  ASSERT_TRUE(app.plugin->register_all());
  EXPECT_TRUE(home.files().empty());
}

}  // namespace
}  // namespace kv_test
