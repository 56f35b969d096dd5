// The second launch's side of the socket, against peers the test plays: who counts as
// listening, and the deadline for an answer.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "single_instance_socket.h"

namespace platform::single_instance {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct HandOverTest : testing::Test {
  void SetUp() override {
    std::string dir = (fs::temp_directory_path() / "kv-handover-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(dir.data()));
    root = dir;
    ::setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
    auto found = socket_address("test.handover");
    ASSERT_TRUE(found);
    addr = *found;
  }
  void TearDown() override { fs::remove_all(root); }

  // A socket at the address that listens but never accepts or answers.
  UniqueFd mute_peer() const {
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM, 0));
    EXPECT_EQ(::bind(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(::listen(fd.get(), 4), 0);
    return fd;
  }

  fs::path root;
  sockaddr_un addr{};
};

TEST_F(HandOverTest, NobodyListensWithoutASocketFileOrOnALeftOverOne) {
  auto none = connect_to_instance(addr, Clock::now() + 1s);
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);
  { UniqueFd gone = mute_peer(); }  // closed: the file stays, nobody listens
  ASSERT_TRUE(fs::exists(addr.sun_path));
  auto refused = connect_to_instance(addr, Clock::now() + 1s);
  ASSERT_TRUE(refused);
  EXPECT_FALSE(*refused);
}

TEST_F(HandOverTest, PeerThatAcceptedButDoesNotAnswerIsAnErrorAtTheDeadline) {
  UniqueFd peer = mute_peer();
  auto connection = connect_to_instance(addr, Clock::now() + 1s);
  ASSERT_TRUE(connection);
  ASSERT_TRUE(*connection);  // alive: the kernel accepted for it
  auto handed = hand_over(*connection, Launch{{"program", "arg"}, "/"}, Clock::now() + 200ms);
  ASSERT_FALSE(handed);
  EXPECT_EQ(handed.error().message, "the running instance does not answer");
}

TEST_F(HandOverTest, PeerThatClosesUnansweredIsToldApartFromOneThatAnswers) {
  UniqueFd peer = mute_peer();
  for (bool answers : {false, true}) {
    auto connection = connect_to_instance(addr, Clock::now() + 1s);
    ASSERT_TRUE(connection && *connection);
    std::thread instance([&] {
      UniqueFd accepted(::accept(peer.get(), nullptr, nullptr));
      char message[256];
      (void)!::read(accepted.get(), message, sizeof message);
      if (answers) (void)!::write(accepted.get(), "\1", 1);
    });
    auto handed = hand_over(*connection, Launch{{"program"}, "/"}, Clock::now() + 5s);
    instance.join();
    ASSERT_TRUE(handed);
    EXPECT_EQ(*handed, answers ? HandOver::Answered : HandOver::Closed);
  }
}

TEST(Message, AnArgumentListAtTheKernelsLimitFitsTheCap) {
  // The worst case: control characters only, six bytes of JSON each, in the longest
  // strings execve takes, and the longest working directory.
  Launch launch;
  constexpr size_t kLongestString = 128 * 1024;  // with its NUL
  for (size_t used = 0; used + kLongestString <= kMaxArgumentBytes; used += kLongestString) {
    launch.args.emplace_back(kLongestString - 1, '\x01');
  }
  launch.args.emplace_back(kMaxArgumentBytes % kLongestString, '\x01');
  launch.cwd = std::string(kMaxCwdBytes - 1, '\x01');
  EXPECT_LE(encode(launch).size() - 4, kMaxMessageSize);
}

TEST(Message, DeeplyNestedTextIsDroppedUnparsed) {
  const std::string deep = std::string(1'000'000, '[') + std::string(1'000'000, ']');
  EXPECT_FALSE(decode(R"({"args":)" + deep + R"(,"cwd":"/"})"));
  auto flat = decode(encode({{"korvane://x"}, "/home"}).substr(4));
  ASSERT_TRUE(flat);
  EXPECT_EQ(flat->args, std::vector<std::string>{"korvane://x"});
}

}  // namespace
}  // namespace platform::single_instance
