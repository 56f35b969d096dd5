// The embedded offline page in a real web view, probing a local server that stands in for
// the remote application.
#include "pages_test.h"

namespace kv_test {
namespace {

// Fixture that opens the embedded offline page in window "main" and reads whether its card shows
// and where the window went.
class OfflinePage : public PagesTest {
 protected:
  void open_offline_page() { open("main", platform::AppPage{"bootstrap.html"}); }
  // Polls until the element with id "offline" is no longer hidden, and returns false if it stays
  // hidden for the whole spin.
  bool card_shows() { return wait_for("main", "!document.getElementById('offline').hidden"); }
  bool left_for_remote() {
    // The page counts as left only once the window's address equals the server root from remote();
    // any other address keeps the spin going.
    return kvtest::spin_until([&] { return address("main") == remote(); });
  }
};

TEST_F(OfflinePage, ServerDownShowsTheCard) {
  // With nothing listening, the probe's connection is refused, so the page keeps its own address
  // and shows the card.
  server.set_listening(false);
  open_offline_page();
  EXPECT_TRUE(card_shows());
  EXPECT_EQ(address("main"), "app://localhost/bootstrap.html");
}

TEST_F(OfflinePage, TryNowWithTheServerUpReplacesThePage) {
  server.set_listening(false);
  open_offline_page();
  ASSERT_TRUE(card_shows());

  // Listening resumes on the same port, so the click probes the address remote() already names.
  server.set_listening(true);
  ASSERT_TRUE(js("main", "document.getElementById('retry').click();"));
  ASSERT_TRUE(left_for_remote());
  wait_loaded("main");
  // Replaced, not pushed: the offline page left no history entry.
  EXPECT_EQ(js("main", "return history.length;").value_or(nullptr), 1);
}

TEST_F(OfflinePage, ErrorStatusStillReplacesThePage) {
  // A 500 answer still shows the server is reachable, so the page leaves without waiting for a
  // click.
  server.set_mode(PageServer::Mode::Error);
  open_offline_page();
  EXPECT_TRUE(left_for_remote());
}

TEST_F(OfflinePage, NoAnswerWithinTwoSecondsShowsTheCardAndTheLateAnswerIsIgnored) {
  // Slow answers only after kSlowDelay (3000 ms), which is past the two-second wait, so the card
  // appears first.
  server.set_mode(PageServer::Mode::Slow);
  open_offline_page();
  ASSERT_TRUE(card_shows());
  // Past the moment the server answers.
  kvtest::spin_for(PageServer::kSlowDelay + std::chrono::milliseconds(500));
  EXPECT_EQ(address("main"), "app://localhost/bootstrap.html");
  EXPECT_TRUE(wait_for("main", "!document.getElementById('offline').hidden"));
}

TEST_F(OfflinePage, ProbeWaitsTwoSecondsForAnAnswer) {
  using namespace std::chrono_literals;
  struct Case {
    const char* label;
    std::chrono::milliseconds answer;
    bool replaced;
  };
  server.set_mode(PageServer::Mode::Slow);
  // Two cases bracket the two-second limit: at 1500 ms the answer is in time and the window
  // leaves, while at 2500 ms it is late and the page stays. Each case opens its own window, named
  // by its label.
  for (const Case& c : {Case{"main", 1500ms, true}, Case{"late", 2500ms, false}}) {
    SCOPED_TRACE(c.label);
    server.set_slow_delay(c.answer);
    // The count taken before opening lets the wait below notice this window's probe rather than an
    // earlier request.
    auto probes = server.requests().size();
    open(c.label, platform::AppPage{"bootstrap.html"});
    ASSERT_TRUE(kvtest::spin_until([&] { return server.requests().size() > probes; }));
    // Taken once the request is seen, so the later sleep is measured from the probe.
    const auto asked = std::chrono::steady_clock::now();
    if (c.replaced) {
      EXPECT_TRUE(kvtest::spin_until([&] { return address(c.label) == remote(); }));
      continue;
    }
    // Hidden while the probe waits; shown once it gives up; the late answer changes nothing.
    EXPECT_EQ(js(c.label, "return document.getElementById('offline').hidden;"), true);
    EXPECT_TRUE(wait_for(c.label, "!document.getElementById('offline').hidden"));
    // Sleeps until 500 ms after the late answer. For example, with a 2500 ms answer and the card
    // seen about 2000 ms after asking, this waits about 1000 ms more.
    kvtest::spin_for(std::chrono::duration_cast<std::chrono::milliseconds>(
        asked + c.answer + 500ms - std::chrono::steady_clock::now()));
    EXPECT_EQ(address(c.label), "app://localhost/bootstrap.html");
  }
}

TEST_F(OfflinePage, OnlineEventProbesWithoutAClick) {
  server.set_listening(false);
  open_offline_page();
  ASSERT_TRUE(card_shows());
  // The request count before the event, so the check below proves a new probe reached the server.
  auto probes = server.requests().size();

  server.set_listening(true);
  // Only the 'online' event is sent, with no click on the retry button.
  ASSERT_TRUE(js("main", "window.dispatchEvent(new Event('online'));"));
  EXPECT_TRUE(left_for_remote());
  EXPECT_GT(server.requests().size(), probes);
}

}  // namespace
}  // namespace kv_test
