// Downloads that pages of a real web view start, into temporary download folders: existing
// files survive byte for byte, new ones get a free name, and nothing is left of a download
// that failed, was cancelled or was cut short.
#include <gio/gio.h>

#include <filesystem>
#include <map>
#include <string>

#include "download_names.h"
#include "gtk_fixture.h"
#include "signal_connect.h"
#include "temp_home.h"

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

// download_server.py, on a free port.
class DownloadServer {
 public:
  // Starts the server script with unbuffered output and reads its first stdout line as the port. A
  // missing line, or one that does not start with a number, gives 0 and throws, so the fixture
  // fails before any window opens.
  DownloadServer() {
    GError* error = nullptr;
    process_ = platform::gtk::GObjectPtr<GSubprocess>::adopt(g_subprocess_new(
        G_SUBPROCESS_FLAGS_STDOUT_PIPE, &error, KV_PYTHON3, "-u", KV_DOWNLOAD_SERVER, nullptr));
    if (!process_) throw std::runtime_error(error->message);
    auto lines = platform::gtk::GObjectPtr<GDataInputStream>::adopt(
        g_data_input_stream_new(g_subprocess_get_stdout_pipe(process_.get())));
    platform::gtk::GCharPtr line(
        g_data_input_stream_read_line(lines.get(), nullptr, nullptr, nullptr));
    port_ = line ? std::atoi(line.get()) : 0;
    if (port_ == 0) throw std::runtime_error("the download server did not start");
  }
  // Kills the server and reaps it so no process outlives the fixture.
  ~DownloadServer() {
    g_subprocess_force_exit(process_.get());
    g_subprocess_wait(process_.get(), nullptr, nullptr);
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  platform::gtk::GObjectPtr<GSubprocess> process_;
  int port_ = 0;
};

class Downloads : public kvtest::GtkTest {
 protected:
  // HOME and XDG_CONFIG_HOME point into the temporary home and XDG_DOWNLOAD_DIR is cleared, so by
  // default downloads land in home/Downloads instead of the real user's folders.
  Downloads() {
    home.set_env("HOME", (home.root() / "home").string());
    home.set_env("XDG_CONFIG_HOME", (home.root() / "config").string());
    home.set_env("XDG_DOWNLOAD_DIR", std::nullopt);
    fs::create_directories(home.root() / "home");
    view = platform::gtk::web_view_of(open_loaded("main", external(server.url("/page"))));
    // Connected after the backend's own handlers, so these run after theirs.
    platform::gtk::connect<void, WebKitWebContext*, WebKitDownload*>(
        webkit_web_view_get_context(view), "download-started",
        [this](WebKitWebContext*, WebKitDownload* download) { track(download); });
  }

  fs::path user_home() const { return home.root() / "home"; }

  // Has the page go to `path` (or its frame, for /frame/) and waits for the download.
  void download(const std::string& path, bool cancel = false) {
    // track() reads cancel_next when the download starts, so it must be set before the page
    // navigates; it keeps its value until the next call.
    cancel_next = cancel;
    const int before = finished;
    auto went = kvtest::run_js(view, "location.href = " + platform::Json(path).dump() + ";");
    ASSERT_TRUE(went) << went.error();
    // The finished count is taken before navigating; the wait ends once track()'s handler raises
    // it, whether the download succeeded, failed or was cancelled.
    ASSERT_TRUE(kvtest::spin_until([&] { return finished > before; })) << path;
  }

  // Every file and folder under `folder`, hidden ones too: relative name -> content
  // ("/" for a folder).
  static Files files(const fs::path& folder) {
    Files found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      const auto name = fs::relative(entry.path(), folder).string();
      // Keys are paths relative to `folder`, so the maps compare equal whatever the temporary root
      // is.
      found[name] = entry.is_directory() ? "/" : kv_test::read_text(entry.path());
    }
    return found;
  }

  kv_test::TempHome home;
  DownloadServer server;
  WebKitWebView* view = nullptr;
  int finished = 0;
  bool cancel_next = false;

 private:
  // With cancel_next set, the download is cancelled on its first chunk of received data, so some
  // bytes have arrived before it stops.
  void track(WebKitDownload* download) {
    if (cancel_next) {
      platform::gtk::connect<void, WebKitDownload*, guint64>(
          download, "received-data", [](WebKitDownload* d, guint64) { webkit_download_cancel(d); });
    }
    platform::gtk::connect<void, WebKitDownload*>(download, "finished",
                                                  [this](WebKitDownload*) { ++finished; });
  }
};

TEST_F(Downloads, ExistingFilesSurviveAndNewOnesTakeTheNextFreeName) {
  const auto folder = user_home() / "Downloads";
  // The length 17 keeps the embedded NUL and the non-UTF-8 byte, so the check proves the file
  // survives byte for byte.
  const std::string original("ORIGINAL\0\xff bytes\n", 17);
  kv_test::write_text(folder / "report.pdf", original);
  kv_test::write_text(folder / "report.pdf.wkdownload", "mine too");
  kv_test::write_text(folder / "report (2).pdf", "taken");

  // report.pdf and report (2).pdf exist, so the three downloads take (1), skip the taken (2), then
  // get (3) and (4); a name with no extension gets the number at its end.
  download("/file/report.pdf?body=first");
  download("/file/report.pdf?body=second");
  download("/file/report.pdf?body=third");
  download("/file/notes?body=plain");
  download("/file/notes?body=again");
  EXPECT_EQ(files(folder), (Files{{"report.pdf", original},
                                  {"report.pdf.wkdownload", "mine too"},
                                  {"report (1).pdf", "first"},
                                  {"report (2).pdf", "taken"},
                                  {"report (3).pdf", "second"},
                                  {"report (4).pdf", "third"},
                                  {"notes", "plain"},
                                  {"notes (1)", "again"}}));
}

TEST_F(Downloads, AFailedCancelledOrCutDownloadLeavesNothing) {
  const auto folder = user_home() / "Downloads";
  kv_test::write_text(folder / "data.bin", "kept");
  // Every later check compares with this snapshot, so no partial or temporary file may remain,
  // even for data.bin whose name is taken.
  const Files before = files(folder);

  download("/cut/data.bin");
  EXPECT_EQ(files(folder), before);
  download("/cut/other.bin");
  EXPECT_EQ(files(folder), before);
  download("/cut10/data.bin");
  EXPECT_EQ(files(folder), before);
  download("/hold/data.bin", true);
  EXPECT_EQ(files(folder), before);
  download("/hold/other.bin", true);
  EXPECT_EQ(files(folder), before);

  download("/file/data.bin?body=whole");  // a download after them goes on as usual
  EXPECT_EQ(files(folder), (Files{{"data.bin", "kept"}, {"data (1).bin", "whole"}}));
}

TEST_F(Downloads, FramesDownloadLikeTheTopPage) {
  const auto folder = user_home() / "Downloads";
  kv_test::write_text(folder / "sub.txt", "kept");
  download("/frame/sub.txt?body=from%20the%20frame");
  EXPECT_EQ(files(folder), (Files{{"sub.txt", "kept"}, {"sub (1).txt", "from the frame"}}));
}

TEST_F(Downloads, GoToTheFolderThatXdgUserDirNames) {
  struct Case {
    const char* name;
    std::string dirs;         // user-dirs.dirs, if any
    std::string environment;  // XDG_DOWNLOAD_DIR, if any
    fs::path folder;
  };
  const fs::path elsewhere = home.root() / "elsewhere";
  // A user-dirs.dirs entry wins over the environment. A path that is just $HOME, or a relative
  // one, falls back to home/Downloads. A comment line, leading spaces and an escaped quote are all
  // handled.
  const Case cases[] = {
      {"nothing set", "", "", user_home() / "Downloads"},
      {"user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOWNLOAD_DIR=\"$HOME/Stuff\"\n",
       "", user_home() / "Stuff"},
      {"absolute, escaped",
       "# a comment\n  XDG_DOWNLOAD_DIR=\"" + elsewhere.string() + "/\\\"q\"\n", "",
       elsewhere / "\"q"},
      {"the environment", "", elsewhere.string(), elsewhere},
      {"the file first", "XDG_DOWNLOAD_DIR=\"$HOME/Stuff\"\n", elsewhere.string(),
       user_home() / "Stuff"},
      {"switched off", "XDG_DOWNLOAD_DIR=\"$HOME/\"\n", "", user_home() / "Downloads"},
      {"relative", "", "relative/folder", user_home() / "Downloads"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    // The error_code overload keeps a missing config folder from throwing, so each case starts
    // from no file.
    fs::remove_all(home.root() / "config", ignored);
    if (!c.dirs.empty()) kv_test::write_text(home.root() / "config" / "user-dirs.dirs", c.dirs);
    home.set_env("XDG_DOWNLOAD_DIR",
                 c.environment.empty() ? std::nullopt : std::optional(c.environment));
    EXPECT_EQ(platform::gtk::download_folder(), c.folder);
    download(std::string("/file/") + "case.txt?body=" + c.name);
    EXPECT_EQ(kv_test::read_text(c.folder / "case.txt"), c.name);
    fs::remove(c.folder / "case.txt", ignored);
  }
  // The switched-off case must not have put the file straight into the home folder.
  EXPECT_FALSE(fs::exists(user_home() / "case.txt"));
}

TEST(DownloadNames, ServerNamesBecomePlainFileNames) {
  // Only the last path component is kept, control characters are dropped, and an empty result
  // becomes "download". Names are cut to 200 bytes: 300 a's plus .tar keep the extension with 196
  // a's, and 199 a's plus a two-byte character drop the character rather than split it.
  const std::pair<std::string, std::string> cases[] = {
      {"report.pdf", "report.pdf"},
      {"../../.bashrc", ".bashrc"},
      {"/etc/passwd", "passwd"},
      {"a/", "download"},
      {"..", "download"},
      {"", "download"},
      {"line\nbreak\x7f\xc2\x85.txt", "linebreak.txt"},
      {"caf\xc3\xa9.txt", "caf\xc3\xa9.txt"},
      {std::string(300, 'a') + ".tar", std::string(196, 'a') + ".tar"},
      {std::string(199, 'a') + "\xc3\xa9", std::string(199, 'a')},
  };
  for (const auto& [suggested, name] : cases) {
    EXPECT_EQ(platform::gtk::safe_file_name(suggested), name) << suggested;
  }
}

}  // namespace
