// A real second process hands its launch to the running instance and exits with 0.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/json.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Child {
  pid_t pid = -1;
  int out = -1;  // read end of its standard output
};

Child spawn(const std::vector<std::string>& args, const fs::path& runtime_dir,
            const fs::path& cwd) {
  std::vector<std::string> env_text = {"XDG_RUNTIME_DIR=" + runtime_dir.string()};
  for (char** e = environ; *e; ++e) {
    if (!std::string_view(*e).starts_with("XDG_RUNTIME_DIR=")) env_text.emplace_back(*e);
  }
  std::vector<char*> env;
  for (auto& e : env_text) env.push_back(e.data());
  env.push_back(nullptr);
  std::vector<std::string> argv_text = args;
  std::vector<char*> argv;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipe_fds[2];
  EXPECT_EQ(pipe(pipe_fds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  Child child;
  EXPECT_EQ(posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), env.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  child.out = pipe_fds[0];
  return child;
}

// The next line the child prints, or empty after `timeout`.
std::string read_line(int fd, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  std::string line;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  char c;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    if (read(fd, &c, 1) != 1) break;
    if (c == '\n') return line;
    line += c;
  }
  return {};
}

int wait_exit(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct SingleInstance : testing::Test {
  void SetUp() override {
    runtime =
        fs::temp_directory_path() / ("kv-si-" + std::to_string(getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(runtime);
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
  }
  void TearDown() override {
    if (first.pid > 0) {
      kill(first.pid, SIGTERM);
      wait_exit(first.pid);
      close(first.out);
    }
    fs::remove_all(runtime);
  }
  void start_first() {
    first = spawn({SINGLE_INSTANCE_APP}, runtime, "/");
    ASSERT_EQ(read_line(first.out), "ready");
  }
  fs::path socket_path() const { return runtime / "test.korvane.single.instance"; }

  fs::path runtime;
  Child first;
};

TEST_F(SingleInstance, SecondLaunchHandsOverItsArgumentsAndExitsWithZero) {
  start_first();
  fs::path cwd = runtime / "somewhere else";
  fs::create_directories(cwd);
  auto second = spawn({SINGLE_INSTANCE_APP, "korvane://open?x=1", "two words", ""}, runtime, cwd);
  EXPECT_EQ(wait_exit(second.pid), 0);
  EXPECT_EQ(read_line(second.out, std::chrono::milliseconds(200)), "");  // never got ready
  close(second.out);
  auto got = platform::Json::parse(read_line(first.out));
  EXPECT_EQ(got["args"],
            platform::Json::array({SINGLE_INSTANCE_APP, "korvane://open?x=1", "two words", ""}));
  EXPECT_EQ(got["cwd"], cwd.string());
  EXPECT_EQ(got["main"], true);
}

// Connects to the running instance and sends raw bytes; true when it answered.
bool send_raw(const fs::path& path, const std::string& bytes) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path.c_str());
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return false;
  (void)!send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  shutdown(fd, SHUT_WR);
  timeval tv{3, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  char ack = 0;
  bool answered = read(fd, &ack, 1) == 1;
  close(fd);
  return answered;
}

TEST_F(SingleInstance, MalformedOrOversizedMessagesAreDroppedWithoutHarm) {
  start_first();
  for (const std::string& bad :
       {std::string("\xff\xff\xff\xff", 4), std::string("\0\0\0\5hello", 9),
        std::string("\0\0\0\x0d{\"args\":[1]}", 17), std::string("\0\0", 2)}) {
    EXPECT_FALSE(send_raw(socket_path(), bad));
  }
  auto second = spawn({SINGLE_INSTANCE_APP, "after"}, runtime, "/");
  EXPECT_EQ(wait_exit(second.pid), 0);
  close(second.out);
  auto got = platform::Json::parse(read_line(first.out));
  EXPECT_EQ(got["args"], platform::Json::array({SINGLE_INSTANCE_APP, "after"}));
}

TEST_F(SingleInstance, SocketLeftByACrashedInstanceDoesNotStopTheNextStart) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, socket_path().c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  close(fd);  // the file stays, nobody listens
  start_first();
  auto second = spawn({SINGLE_INSTANCE_APP, "x"}, runtime, "/");
  EXPECT_EQ(wait_exit(second.pid), 0);
  close(second.out);
  EXPECT_FALSE(read_line(first.out).empty());
}

TEST_F(SingleInstance, PeerOfAnotherUserIsNotHeard) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  fs::permissions(runtime, fs::perms::all);
  start_first();
  fs::permissions(socket_path(), fs::perms::all);
  pid_t pid = fork();
  if (pid == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    std::string body = platform::Json{{"args", {"intruder"}}, {"cwd", "/"}}.dump();
    std::string msg{'\0', '\0', '\0', static_cast<char>(body.size())};
    _exit(send_raw(socket_path(), msg + body) ? 1 : 0);
  }
  EXPECT_EQ(wait_exit(pid), 0);
  EXPECT_EQ(read_line(first.out, std::chrono::milliseconds(500)), "");
}

}  // namespace
