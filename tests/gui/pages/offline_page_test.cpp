// The embedded offline page in a real web view, probing a local server that stands in for
// the remote application.
#include "pages_test.h"

namespace kv_test {
namespace {

class OfflinePage : public PagesTest {
 protected:
  void open_offline_page() { open("main", platform::AppPage{"bootstrap.html"}); }
  bool card_shows() { return wait_for("main", "!document.getElementById('offline').hidden"); }
  bool left_for_remote() {
    return kvtest::spin_until([&] { return address("main") == remote(); });
  }
};

TEST_F(OfflinePage, ServerDownShowsTheCard) {
  server.set_listening(false);
  open_offline_page();
  EXPECT_TRUE(card_shows());
  EXPECT_EQ(address("main"), "app://localhost/bootstrap.html");
}

TEST_F(OfflinePage, TryNowWithTheServerUpReplacesThePage) {
  server.set_listening(false);
  open_offline_page();
  ASSERT_TRUE(card_shows());

  server.set_listening(true);
  ASSERT_TRUE(js("main", "document.getElementById('retry').click();"));
  ASSERT_TRUE(left_for_remote());
  wait_loaded("main");
  // Replaced, not pushed: the offline page left no history entry.
  EXPECT_EQ(js("main", "return history.length;").value_or(nullptr), 1);
}

TEST_F(OfflinePage, ErrorStatusStillReplacesThePage) {
  server.set_mode(PageServer::Mode::Error);
  open_offline_page();
  EXPECT_TRUE(left_for_remote());
}

TEST_F(OfflinePage, NoAnswerWithinTwoSecondsShowsTheCardAndTheLateAnswerIsIgnored) {
  server.set_mode(PageServer::Mode::Slow);
  open_offline_page();
  ASSERT_TRUE(card_shows());
  // Past the moment the server answers.
  kvtest::spin_for(PageServer::kSlowDelay + std::chrono::milliseconds(500));
  EXPECT_EQ(address("main"), "app://localhost/bootstrap.html");
  EXPECT_TRUE(wait_for("main", "!document.getElementById('offline').hidden"));
}

TEST_F(OfflinePage, OnlineEventProbesWithoutAClick) {
  server.set_listening(false);
  open_offline_page();
  ASSERT_TRUE(card_shows());
  auto probes = server.requests().size();

  server.set_listening(true);
  ASSERT_TRUE(js("main", "window.dispatchEvent(new Event('online'));"));
  EXPECT_TRUE(left_for_remote());
  EXPECT_GT(server.requests().size(), probes);
}

}  // namespace
}  // namespace kv_test
