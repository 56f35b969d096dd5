// A link of the registered scheme opened the way desktops open it: xdg-open in its generic
// mode (no desktop session: i3, sway, a bare X session) and gio open, each with an ordinary
// and an awkward executable path.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "deep_link_registrar.h"
#include "temp_xdg_home.h"

namespace platform::deep_link {
namespace {

namespace fs = std::filesystem;
using kv_test::read_text;
using kv_test::write_text;

const std::string kLink = "korvane://open/x?a=1&b=2";

// Runs `args` in an environment of only the temporary home, with a display named but no
// desktop session; returns the exit status.
int run_opener(const kv_test::TempXdgHome& home, std::vector<std::string> args) {
  std::vector<std::string> env_text = {
      "PATH=/usr/local/bin:/usr/bin:/bin",
      "HOME=" + (home.root() / "home").string(),
      "XDG_DATA_HOME=" + (home.root() / "data").string(),
      "XDG_CONFIG_HOME=" + (home.root() / "config").string(),
      "XDG_DATA_DIRS=" + (home.root() / "system").string(),
      "XDG_RUNTIME_DIR=" + (home.root() / "runtime").string(),
      "DISPLAY=:99",
  };
  std::vector<char*> env;
  for (auto& e : env_text) env.push_back(e.data());
  env.push_back(nullptr);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), env.data()) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What the handler at `exe` was given, once it has written it.
std::string handler_output(const fs::path& out) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fs::exists(out) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let the script finish
  return read_text(out);
}

struct Opener {
  std::string_view name;
  std::vector<std::string> command;
  std::vector<std::string_view> folders;
};

TEST(OpenLink, XdgOpenInGenericModeAndGioOpenRunTheRegisteredProgram) {
  const Opener openers[] = {
      // xdg-open's generic mode takes the program as the Exec line's first word, as it
      // stands: it cannot run a path that the Desktop Entry rules make us quote.
      {"xdg-open", {"xdg-open", kLink}, {"bin", "Prögram+Files,v1.0=@!{x}[y]^"}},
      {"gio open",
       {"gio", "open", kLink},
       {"bin", "Prögram+Files,v1.0=@!{x}[y]^", "with space", "q\"uo'te$HOME`id`;&|<>*?#~()\\"}},
  };
  for (const auto& opener : openers) {
    for (std::string_view folder : opener.folders) {
      kv_test::TempXdgHome home;
      fs::create_directories(home.root() / "system");
      fs::path out = home.root() / "args.txt";
      fs::path exe = home.root() / folder / "handler";
      write_text(exe, "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > \"" + out.string() + "\"\n");
      fs::permissions(exe, fs::perms::owner_all);
      ASSERT_TRUE(register_scheme("korvane", {"example.korvane.desktop", "Korvane", exe.string()}));
      EXPECT_EQ(run_opener(home, opener.command), 0) << opener.name << ", folder: " << folder;
      EXPECT_EQ(handler_output(out), "1\n" + kLink) << opener.name << ", folder: " << folder;
    }
  }
}

}  // namespace
}  // namespace platform::deep_link
