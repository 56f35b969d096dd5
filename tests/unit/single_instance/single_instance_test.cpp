// A real second process hands its launch to the running instance and exits with 0.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "platform/json.h"

extern char** environ;

namespace kv_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::Json;

// The runtime folder is named after the pid and the test, so concurrent runs do not share a
// socket; every launch gets it as XDG_RUNTIME_DIR.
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
      // SIGCONT first: a stopped instance does not act on SIGTERM until continued, and wait_exit
      // would otherwise wait out its 20 s and kill it.
      kill(first.pid, SIGCONT);
      kill(first.pid, SIGTERM);
      wait_exit(first);
    }
    fs::remove_all(runtime);
  }
  Child launch(const std::vector<std::string>& args, const fs::path& cwd = "/") {
    std::vector<std::string> argv = {SINGLE_INSTANCE_APP};
    argv.insert(argv.end(), args.begin(), args.end());
    return spawn(argv, {{"XDG_RUNTIME_DIR", runtime.string()}}, cwd);
  }
  void start_first() {
    first = launch({});
    // ASSERT_EQ in a void helper only returns from the helper; the calling test goes on.
    ASSERT_EQ(read_line(first), "ready");
  }
  // A second launch with `args` ends with 0 without becoming an instance, and the first
  // instance receives them.
  void expect_handed_over(const std::vector<std::string>& args, const Json& received) {
    auto second = launch(args);
    EXPECT_EQ(wait_exit(second), 0);
    EXPECT_EQ(read_line(second, 200ms), "");  // never got ready
    // Parsing without exceptions turns bad output into a discarded value, so the comparison fails
    // instead of the test throwing.
    auto got = Json::parse(read_line(first), nullptr, false);
    EXPECT_EQ(got["args"], received);
  }
  fs::path socket_path() const { return runtime / "test.korvane.single.instance"; }

  fs::path runtime;
  Child first;
};

Json with_program(std::vector<std::string> args) {
  args.insert(args.begin(), SINGLE_INSTANCE_APP);
  return Json(args);
}

TEST_F(SingleInstance, SecondLaunchHandsOverItsArgumentsAndExitsWithZero) {
  start_first();
  fs::path cwd = runtime / "somewhere else";
  fs::create_directories(cwd);
  auto second = launch({"korvane://open?x=1", "two words", ""}, cwd);
  EXPECT_EQ(wait_exit(second), 0);
  EXPECT_EQ(read_line(second, 200ms), "");  // never got ready
  auto got = Json::parse(read_line(first));
  EXPECT_EQ(got["args"], with_program({"korvane://open?x=1", "two words", ""}));
  EXPECT_EQ(got["cwd"], cwd.string());
  EXPECT_EQ(got["main"], true);
}

// A connection to the running instance, not waiting when its backlog is full (-1 then).
int connect_raw(const fs::path& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path.c_str());
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Connects to the running instance and sends raw bytes; true when it answered.
bool send_raw(const fs::path& path, const std::string& bytes) {
  int fd = connect_raw(path);
  if (fd < 0) return false;
  // Clearing the flags makes the socket blocking again for the send and the timed read.
  fcntl(fd, F_SETFL, 0);
  (void)!send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  // Closing the write side gives the instance end of input, so one waiting for a longer body than
  // was sent stops waiting.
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
  expect_handed_over({"after"}, with_program({"after"}));
}

TEST_F(SingleInstance, SocketLeftByACrashedInstanceDoesNotStopTheNextStart) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, socket_path().c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  close(fd);  // the file stays, nobody listens
  start_first();
  expect_handed_over({"x"}, with_program({"x"}));
}

TEST_F(SingleInstance, StoppedInstanceIsWaitedForAndNeverReplaced) {
  start_first();
  kill(first.pid, SIGSTOP);
  auto second = launch({"while stopped"});
  // Longer than an instance used to be given: the second launch waits on.
  std::this_thread::sleep_for(3s);
  EXPECT_TRUE(is_running(second));
  EXPECT_EQ(read_line(second, 10ms), "") << "the second launch became an instance";
  kill(first.pid, SIGCONT);
  EXPECT_EQ(wait_exit(second), 0);
  EXPECT_EQ(Json::parse(read_line(first), nullptr, false)["args"], with_program({"while stopped"}));
  // The first instance still owns the socket.
  expect_handed_over({"later"}, with_program({"later"}));
}

TEST_F(SingleInstance, IdleAndSlowClientsDoNotHoldUpASecondLaunch) {
  start_first();
  std::vector<int> idle;
  // These 24 connections stay open without sending anything while the second launch must still be
  // handed over.
  for (int i = 0; i < 24; ++i) idle.push_back(connect_raw(socket_path()));
  // One more that sent the start of a length and then nothing.
  int slow = connect_raw(socket_path());
  (void)!send(slow, "\0\0", 2, MSG_NOSIGNAL);
  expect_handed_over({"past the crowd"}, with_program({"past the crowd"}));
  for (int fd : idle) close(fd);
  close(slow);
}

TEST_F(SingleInstance, ArgumentListAsLargeAsTheSystemAllowsHandsOver) {
  start_first();
  // execve's limit covers the environment and every string with its NUL and pointer.
  size_t limit = std::min<size_t>(sysconf(_SC_ARG_MAX), size_t{6} << 20);
  size_t used = 2 * sizeof(char*) + std::strlen(SINGLE_INSTANCE_APP) + 1 + 4096;
  for (char** e = environ; *e; ++e) used += std::strlen(*e) + 1 + sizeof(char*);
  // Room for the XDG_RUNTIME_DIR entry that spawn adds, with slack.
  used += runtime.string().size() + 64;
  // Control characters: each one is six bytes of JSON.
  constexpr size_t kLongestString = 128 * 1024 - 1;
  std::vector<std::string> args;
  for (size_t i = 0; used + 1 + sizeof(char*) < limit; ++i) {
    // Each argument costs its length plus NUL plus pointer, and the last is cut to what is left:
    // with 1000 bytes left and 8-byte pointers, n = 1000 - 1 - 8 = 991.
    size_t n = std::min(kLongestString, limit - used - 1 - sizeof(char*));
    std::string arg(n, '\0');
    // Bytes cycle through 1 to 31, control characters that are never NUL, which would end the
    // string early.
    for (size_t j = 0; j < n; ++j) arg[j] = static_cast<char>(1 + (i + j) % 31);
    used += n + 1 + sizeof(char*);
    args.push_back(std::move(arg));
  }
  ASSERT_GT(args.size(), 8u);
  expect_handed_over(args, with_program(args));
}

TEST_F(SingleInstance, ArgumentsThatAreNotUtf8HandOverWithReplacementCharacters) {
  start_first();
  // Each invalid byte becomes U+FFFD, the three bytes EF BF BD, so "\xff\xfe" gives two of them.
  expect_handed_over({"caf\xe9", "\xff\xfe", "ok"},
                     with_program({"caf\xef\xbf\xbd", "\xef\xbf\xbd\xef\xbf\xbd", "ok"}));
}

TEST_F(SingleInstance, PeerOfAnotherUserIsNotHeard) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  fs::permissions(runtime, fs::perms::all);
  start_first();
  fs::permissions(socket_path(), fs::perms::all);
  pid_t pid = fork();
  if (pid == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    std::string body = Json{{"args", {"intruder"}}, {"cwd", "/"}}.dump();
    // The header carries the body length in its last byte only, enough while the body stays under
    // 256 bytes.
    std::string msg{'\0', '\0', '\0', static_cast<char>(body.size())};
    // The forked child exits 0 when the instance did not answer, so the parent's check means "not
    // heard".
    _exit(send_raw(socket_path(), msg + body) ? 1 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(read_line(first, 500ms), "");
}

}  // namespace
}  // namespace kv_test
