// Runs the GUI tests on a display of their own (Xvfb) in a temporary home.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../../fixtures/main/exit_now.h"
#include "platform/gtk/gobject_ptr.h"

namespace {

class XvfbEnvironment : public ::testing::Environment {
 public:
  // Each variable points to a folder named after it inside a fresh temporary directory, for
  // example <home>/XDG_DATA_HOME, so tests never touch the real user's files.
  void SetUp() override {
    char pattern[] = "/tmp/kv-gtk-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home_ = pattern;
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
      auto dir = home_ / name;
      std::filesystem::create_directories(dir);
      setenv(name, dir.c_str(), 1);
    }
    // NO_AT_BRIDGE=1 stops GTK's accessibility bridge. GDK_BACKEND=x11 makes GTK use the X display
    // started below.
    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("GDK_BACKEND", "x11", 1);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    auto launcher = platform::gtk::GObjectPtr<GSubprocessLauncher>::adopt(
        g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDERR_SILENCE));
    // The pipe's write end becomes fd 3 in Xvfb. With -displayfd 3, Xvfb writes its chosen display
    // number there, followed by a newline, once it is ready.
    g_subprocess_launcher_take_fd(launcher.get(), fds[1], 3);
    // The display ends with this process, however it ends.
    g_subprocess_launcher_set_child_setup(
        launcher.get(), [](gpointer) { prctl(PR_SET_PDEATHSIG, SIGTERM); }, nullptr, nullptr);
    GError* error = nullptr;
    xvfb_ = platform::gtk::GObjectPtr<GSubprocess>::adopt(
        g_subprocess_launcher_spawn(launcher.get(), &error, "Xvfb", "-displayfd", "3", "-screen",
                                    "0", "1280x1024x24", "-nolisten", "tcp", nullptr));
    ASSERT_TRUE(xvfb_) << error->message;
    std::string display;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') display += c;
    // The number read up to the newline, say 5, becomes DISPLAY ":5" for everything started
    // afterwards.
    close(fds[0]);
    ASSERT_FALSE(display.empty()) << "Xvfb reported no display";
    setenv("DISPLAY", (":" + display).c_str(), 1);
  }

  void TearDown() override {
    if (xvfb_) {
      // Xvfb is stopped and awaited before the home folder is removed.
      g_subprocess_send_signal(xvfb_.get(), SIGTERM);
      g_subprocess_wait(xvfb_.get(), nullptr, nullptr);
    }
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
  }

 private:
  std::filesystem::path home_;
  platform::gtk::GObjectPtr<GSubprocess> xvfb_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(std::make_unique<XvfbEnvironment>().release());
  kvtest::exit_now(RUN_ALL_TESTS());
}
