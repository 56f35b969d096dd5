// The real program launched without a display: a second launch still hands over, a first
// launch says why it cannot start.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <thread>

#include "child_process.h"
#include "platform/json.h"

namespace kv_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Each test gets a fresh owner-only root with runtime, home, data and config folders, and the
// program's XDG and HOME variables point there, so its socket and files land inside the root and
// are removed in TearDown.
struct ProgramLaunch : testing::Test {
  void SetUp() override {
    std::string dir = (fs::temp_directory_path() / "kv-launch-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(dir.data()));
    root = dir;
    for (const char* sub : {"runtime", "home", "data", "config"}) {
      fs::create_directories(root / sub);
      fs::permissions(root / sub, fs::perms::owner_all);
    }
  }
  void TearDown() override { fs::remove_all(root); }

  Child launch_without_display(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {KORVANE_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    // Removing DISPLAY and WAYLAND_DISPLAY leaves the program no display to open.
    return spawn(argv, {{"DISPLAY", std::nullopt},
                        {"WAYLAND_DISPLAY", std::nullopt},
                        {"XDG_RUNTIME_DIR", (root / "runtime").string()},
                        {"HOME", (root / "home").string()},
                        {"XDG_DATA_HOME", (root / "data").string()},
                        {"XDG_CONFIG_HOME", (root / "config").string()}});
  }

  fs::path root;
};

// Reads one hand-over as the running instance would, and answers it.
std::string take_one_launch(int listener) {
  int fd = ::accept(listener, nullptr, nullptr);
  if (fd < 0) return "<no connection>";
  timeval tv{10, 0};
  // A 10 s receive timeout keeps a sender that never finishes from blocking this thread forever.
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  std::string bytes;
  char chunk[4096];
  // Reads until the 4-byte header is in, then until the body length from its last two bytes is in:
  // header bytes 00 00 01 2C ask for 4 + 300 bytes.
  while (bytes.size() < 4 ||
         bytes.size() < 4 + ((size_t{static_cast<unsigned char>(bytes[2])} << 8) |
                             static_cast<unsigned char>(bytes[3]))) {
    ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got <= 0) break;
    bytes.append(chunk, static_cast<size_t>(got));
  }
  (void)!::write(fd, "\1", 1);
  ::close(fd);
  // The header is stripped; four bytes or fewer come back as a marker text that the JSON parse in
  // the test rejects.
  return bytes.size() > 4 ? bytes.substr(4) : "<short message>";
}

TEST_F(ProgramLaunch, SecondLaunchWithoutADisplayHandsOver) {
  int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // This path must be the one the program derives from its identifier under XDG_RUNTIME_DIR for
  // the second launch to find this listener.
  std::string path = (root / "runtime" / (std::string(KORVANE_IDENTIFIER) + ".instance")).string();
  std::strcpy(addr.sun_path, path.c_str());
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  std::string message;
  std::thread instance([&] { message = take_one_launch(listener); });
  auto second = launch_without_display({"korvane://open/from-a-terminal"});
  int status = wait_exit(second);
  if (status != 0) ::shutdown(listener, SHUT_RDWR);  // lets the thread's accept end
  instance.join();
  ::close(listener);
  EXPECT_EQ(status, 0) << read_errors(second);
  auto got = platform::Json::parse(message, nullptr, false);
  EXPECT_EQ(got["args"], platform::Json::array({KORVANE_PROGRAM, "korvane://open/from-a-terminal"}))
      << message;
}

TEST_F(ProgramLaunch, FirstLaunchWithoutADisplaySaysSoAndExitsWith101) {
  auto first = launch_without_display({});
  EXPECT_EQ(wait_exit(first), 101);
  EXPECT_EQ(read_errors(first), "error while running Korvane Desktop: cannot open a display\n");
  // Nothing is left listening, and nothing was registered.
  EXPECT_FALSE(fs::exists(root / "runtime" / (std::string(KORVANE_IDENTIFIER) + ".instance")));
  EXPECT_TRUE(fs::is_empty(root / "data"));
}

}  // namespace
}  // namespace kv_test
