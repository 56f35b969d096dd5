// The desktop entry's Exec line, read and launched by GIO: an awkward executable path
// still runs that executable with the link as its one argument.
#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "deep_link_registrar.h"
#include "desktop_entry.h"
#include "temp_xdg_home.h"

namespace platform::deep_link {
namespace {

namespace fs = std::filesystem;
using kv_test::read_text;
using kv_test::write_text;

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
struct GListFree {
  void operator()(GList* list) const { g_list_free(list); }
};

// Launches the desktop file with `link` as GIO does and returns what the program got.
std::string launch(const fs::path& desktop_file, const std::string& link, const fs::path& out) {
  std::unique_ptr<GDesktopAppInfo, GObjectUnref> info(
      g_desktop_app_info_new_from_filename(desktop_file.c_str()));
  if (!info) return "<GIO rejected the desktop file>";
  std::unique_ptr<GList, GListFree> uris(g_list_append(nullptr, const_cast<char*>(link.c_str())));
  GError* raw = nullptr;
  g_app_info_launch_uris(G_APP_INFO(info.get()), uris.get(), nullptr, &raw);
  std::unique_ptr<GError, GErrorFree> error(raw);
  if (error) return std::string("<launch failed: ") + error->message + ">";
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fs::exists(out) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let the script finish
  return read_text(out);
}

TEST(ExecQuoting, AwkwardExecutablePathsRunThatExecutableWithTheLink) {
  const std::string folders[] = {
      "with space",
      "double\"single'quotes",
      "back\\slash\\\\twice",
      "dollar$HOME${PATH}",
      "tick`touch pwned`",
      "percent%u%f%%",
      "semi;amp&pipe|lt<gt>star*q?hash#tilde~paren()",
      "tab\tnewline\nend",
      " all: \"'\\$`%u;&|<>*?#~() ",
  };
  const std::string link = "korvane://open/x?a=1&b=%20$(id)`id`";
  for (const auto& folder : folders) {
    kv_test::TempXdgHome home;
    fs::path out = home.root() / "args.txt";
    fs::path exe = home.root() / folder / "handler";
    write_text(exe, "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > \"" + out.string() + "\"\n");
    fs::permissions(exe, fs::perms::owner_all);
    // GLib looks for the program before it expands field codes, so with a '%' in the path
    // it wants the path with "%%" to exist too: a decoy there that must not run.
    std::string doubled;
    for (char c : exe.string()) doubled += c == '%' ? "%%" : std::string(1, c);
    if (doubled != exe.string()) {
      write_text(doubled, "#!/bin/sh\necho decoy > \"" + out.string() + "\"\n");
      fs::permissions(doubled, fs::perms::owner_all);
    }
    ASSERT_TRUE(register_scheme("korvane", {"example.korvane.desktop", "Korvane", exe.string()}));
    fs::path desktop_file =
        home.applications() / desktop_file_name("korvane", "example.korvane.desktop");
    EXPECT_EQ(launch(desktop_file, link, out), "1\n" + link) << "folder: " << folder;
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
  }
}

// Names as the desktop reads them back: blanks after "=" are dropped unless escaped.
TEST(DesktopEntry, NamesReadBackAsWritten) {
  for (const std::string name :
       {"Korvane Desktop", " lead", "  two", "tab\tin", "back\\slash", "line\nbreak", "trail "}) {
    const auto text = desktop_entry_text("korvane", {"id", name, "/usr/bin/korvane"});
    std::unique_ptr<GKeyFile, void (*)(GKeyFile*)> file(g_key_file_new(), g_key_file_free);
    ASSERT_TRUE(
        g_key_file_load_from_data(file.get(), text.c_str(), text.size(), G_KEY_FILE_NONE, nullptr))
        << text;
    std::unique_ptr<char, void (*)(void*)> read(
        g_key_file_get_string(file.get(), "Desktop Entry", "Name", nullptr), g_free);
    ASSERT_TRUE(read) << text;
    EXPECT_EQ(read.get(), name) << text;
  }
}

}  // namespace
}  // namespace platform::deep_link
