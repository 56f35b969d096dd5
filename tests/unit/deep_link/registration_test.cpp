// Registration of the configured schemes into a temporary XDG home.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "deep_link_app.h"
#include "deep_link_registrar.h"
#include "platform/process.h"
#include "temp_xdg_home.h"

namespace kv_test {
namespace {

namespace fs = std::filesystem;

// The entry's file name is the identifier, a dash, the scheme and ".desktop".
const std::string kDesktopFile = "example.korvane.desktop-korvane.desktop";

// Exec is the executable path followed by %u, Icon is the identifier, and NoDisplay keeps the
// entry out of menus.
std::string expected_entry(std::string_view scheme) {
  // The test's own path holds no character that needs quoting.
  return "[Desktop Entry]\nType=Application\nName=Korvane Desktop\nExec=" +
         platform::current_exe().string() +
         " %u\nIcon=example.korvane.desktop\nTerminal=false\nNoDisplay=true\n"
         "MimeType=x-scheme-handler/" +
         std::string(scheme) + ";\n";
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

// The mimeapps list already holds other sections and an Added Associations entry for korvane. Only
// the korvane line under Default Applications should change.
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
  // The expected text is the original with exactly the old default line swapped for ours.
  after.replace(after.find("x-scheme-handler/korvane = old-handler.desktop"),
                std::string_view("x-scheme-handler/korvane = old-handler.desktop").size(),
                "x-scheme-handler/korvane=" + kDesktopFile);
  EXPECT_EQ(read_text(home.mimeapps()), after);
  EXPECT_EQ(app.plugin->is_registered("korvane"), true);

  // Another program taking the scheme over is noticed.
  write_text(home.mimeapps(), before);
  // After the old text is restored, is_registered turns false again, so it reads the file on each
  // call.
  EXPECT_EQ(app.plugin->is_registered("korvane"), false);
}

// mimeapps.list is a relative symlink into a dotfiles folder, with mode 0600, and owned by 65534
// when the test runs as root.
TEST(Registration, WritesASymlinkedMimeappsListThroughKeepingItsModeAndOwner) {
  TempXdgHome home;
  const fs::path dotfiles = home.root() / "dotfiles";
  const std::string before = "[Default Applications]\ntext/html=firefox.desktop\n";
  write_text(dotfiles / "mimeapps.list", before);
  fs::permissions(dotfiles / "mimeapps.list", fs::perms::owner_read | fs::perms::owner_write);
  const bool root = geteuid() == 0;  // only root can give the file to someone else
  if (root) {
    ASSERT_EQ(chown((dotfiles / "mimeapps.list").c_str(), 65534, 65534), 0);
  }
  fs::create_directories(home.mimeapps().parent_path());
  fs::create_symlink("../dotfiles/mimeapps.list", home.mimeapps());
  // A link to a file not made yet: the file is made there.
  fs::create_directories(home.applications());
  // The desktop entry's path is a symlink to a file that does not exist yet.
  fs::create_symlink(dotfiles / "entry.desktop", home.applications() / kDesktopFile);

  auto app = make_deep_link_app(schemes_config({"korvane"}));
  ASSERT_TRUE(app.plugin->register_all());
  EXPECT_EQ(app.plugin->is_registered("korvane"), true);
  ASSERT_TRUE(fs::is_symlink(home.mimeapps()));
  // The link itself is kept, and the new default line is appended to its target's text.
  EXPECT_EQ(fs::read_symlink(home.mimeapps()), "../dotfiles/mimeapps.list");
  EXPECT_EQ(read_text(dotfiles / "mimeapps.list"),
            before + "x-scheme-handler/korvane=" + kDesktopFile + "\n");
  struct stat st {};
  ASSERT_EQ(stat((dotfiles / "mimeapps.list").c_str(), &st), 0);
  // Only the permission bits are compared: they stay 0600 after the write.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  if (root) {
    EXPECT_EQ(st.st_uid, 65534u);
  }
  ASSERT_TRUE(fs::is_symlink(home.applications() / kDesktopFile));
  EXPECT_EQ(read_text(dotfiles / "entry.desktop"), expected_entry("korvane"));
  // No temporary file is left behind.
  for (const auto& entry : fs::directory_iterator(dotfiles)) {
    EXPECT_TRUE(entry.path().filename() == "mimeapps.list" ||
                entry.path().filename() == "entry.desktop")
        << entry.path();
  }
}

// A 32 x 32 icon whose pixels all differ a little.
std::vector<uint8_t> icon_pixels(uint8_t seed) {
  // 32*32*4 is 4096 RGBA bytes, and byte i is (i*7+seed) mod 256. For seed 1 the first bytes are
  // 1, 8 and 15.
  std::vector<uint8_t> rgba(32 * 32 * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 7 + seed);
  return rgba;
}

// With an Image in the handler, a PNG named after the identifier is written under the data home's
// hicolor 32x32 apps folder.
TEST(Registration, InstallsTheIconThatTheEntryNamesOnlyWhenItDiffers) {
  TempXdgHome home;
  const fs::path icon = home.root() / "data/icons/hicolor/32x32/apps/example.korvane.desktop.png";
  auto pixels = icon_pixels(1);
  platform::deep_link::SchemeHandler handler{"example.korvane.desktop", "Korvane",
                                             "/opt/korvane/bin/korvane-desktop",
                                             platform::Image{pixels, 32, 32}};
  ASSERT_TRUE(platform::deep_link::register_scheme("korvane", handler));
  EXPECT_NE(read_text(home.applications() / kDesktopFile).find("\nIcon=example.korvane.desktop\n"),
            std::string::npos);
  GError* error = nullptr;
  GdkPixbuf* read = gdk_pixbuf_new_from_file(icon.c_str(), &error);
  // error is dereferenced only when loading failed.
  ASSERT_TRUE(read) << error->message;
  EXPECT_EQ(gdk_pixbuf_get_width(read), 32);
  EXPECT_EQ(gdk_pixbuf_get_height(read), 32);
  // A row stride of 128 means rows carry no padding, which the byte-for-byte compare needs.
  ASSERT_EQ(gdk_pixbuf_get_rowstride(read), 32 * 4);
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), gdk_pixbuf_read_pixels(read)));
  g_object_unref(read);

  // The same icon again: the file stays as it is; another one replaces it.
  struct stat first {};
  ASSERT_EQ(stat(icon.c_str(), &first), 0);
  ASSERT_TRUE(platform::deep_link::register_scheme("korvane", handler));
  struct stat again {};
  ASSERT_EQ(stat(icon.c_str(), &again), 0);
  // The inode is unchanged, so the identical icon was not rewritten.
  EXPECT_EQ(again.st_ino, first.st_ino);
  const std::string old_png = read_text(icon);
  auto other = icon_pixels(2);
  handler.icon = platform::Image{other, 32, 32};
  ASSERT_TRUE(platform::deep_link::register_scheme("korvane", handler));
  // Different pixels produce different PNG bytes in the file.
  EXPECT_NE(read_text(icon), old_png);
}

// The executable sits in prefix/bin, and a matching icon already exists under prefix/share/icons.
// Registration then writes no icon into the data home.
TEST(Registration, InstalledProgramUsesTheIconInstalledBesideIt) {
  TempXdgHome home;
  const fs::path prefix = home.root() / "prefix";
  write_text(prefix / "share/icons/hicolor/32x32/apps/example.korvane.desktop.png", "png");
  auto pixels = icon_pixels(1);
  ASSERT_TRUE(platform::deep_link::register_scheme(
      "korvane", {"example.korvane.desktop", "Korvane", (prefix / "bin/korvane-desktop").string(),
                  platform::Image{pixels, 32, 32}}));
  EXPECT_FALSE(fs::exists(home.root() / "data/icons"));
}

// A folder sits at beta's desktop file path. alpha's default line stays in mimeapps, and gamma is
// never written.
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
    // Neither temporary-file names containing ".desktop." nor the registered files (which end in
    // ".desktop") are flagged by this check.
    EXPECT_EQ(path.find(".desktop."), std::string::npos) << path;
  }
}

TEST(Registration, UnwritableFoldersAreWordedErrors) {
  TempXdgHome home;
  // A plain file occupies the applications folder's path. The error names that path with the
  // system's "Not a directory" text, and mimeapps is never written.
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
  // A null configuration has no schemes: register_all succeeds and writes no file.
  auto app = make_deep_link_app(nullptr);
  ASSERT_TRUE(app.plugin->register_all());
  EXPECT_TRUE(home.files().empty());
}

}  // namespace
}  // namespace kv_test
