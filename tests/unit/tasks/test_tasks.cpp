/*
 * Tests the start-up task open_remote_when_online and the reload task spawn_reload against a
 * headless app, a probe server and a manual clock. The app's fake windows record each call made on
 * them as a string. The server records each probe and can be switched up or down. The clock holds
 * every pause until it is advanced. Each test spawns a task, pumps the backend's loop until
 * something observable happens, and then compares the window's recorded calls, the probed paths
 * and the stored current URL. The pauses seen are 300 ms before the first navigation and 3 s
 * between probes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "headless_app.h"
#include "manual_clock.h"
#include "probe_server.h"
#include "tasks.h"

namespace {

using namespace std::chrono_literals;
using kv_desktop_lib::OFFLINE_PAGE_URL;
using kvtest::ManualClock;
using Pauses = std::vector<std::chrono::nanoseconds>;
using probe_fixture::HeadlessApp;
using probe_fixture::ProbeServer;
using Requests = std::vector<std::string>;

// The call a window records when it is sent to the offline page.
const std::string kOffline = "navigate " + std::string(OFFLINE_PAGE_URL);

Requests requests_of(HeadlessApp& app, std::string_view label) {
  return app.backend().window(label)->requests();
}

// Pumps until window `label` has received `count` requests.
Requests await_requests(HeadlessApp& app, std::string_view label, size_t count) {
  // The bool from pump_until is ignored here, so an await that gives up shows as a mismatch in the
  // returned list rather than a failed assertion.
  app.backend().pump_until([&] { return requests_of(app, label).size() >= count; });
  return requests_of(app, label);
}

TEST(StartupTask, OfflinePageUntilTheSiteAnswersThenTheSite) {
  ProbeServer server;
  // With the site down, every probe fails and the window stays on the offline page.
  server.set_up(false);
  HeadlessApp app;
  auto main = app.open_window("main");
  // A minimized main window adds "unminimize" right after "is_minimized" in the expected calls.
  app.backend().window("main")->set_minimized(true);
  app.current_url().write("https://desk.example/reported");
  const std::string remote = server.url("/app/");

  app.app().spawn(kv_desktop_lib::open_remote_when_online(main, app.app(), remote));
  // Two server requests mean one failed probe and one retry have both happened.
  ASSERT_TRUE(app.backend().pump_until([&] { return server.requests().size() >= 2; }));
  EXPECT_EQ(requests_of(app, "main"), (Requests{"is_minimized", "unminimize", "show", kOffline}));
  EXPECT_EQ(app.current_url().read(), "https://desk.example/reported");

  server.set_up(true);
  ASSERT_TRUE(app.backend().pump_until([&] { return app.current_url().read() == remote; }));
  EXPECT_EQ(requests_of(app, "main"),
            (Requests{"is_minimized", "unminimize", "show", kOffline, "navigate " + remote}));
  app.wait_for_tasks();
  auto paths = server.paths();
  // At least two failing probes and one answered one, and every probe went to the remote path.
  EXPECT_GE(paths.size(), 3u);
  EXPECT_TRUE(std::all_of(paths.begin(), paths.end(), [](auto& p) { return p == "/app/"; }));
}

// Pumps until `count` pauses are under way, then runs what the task posted before pausing.
void await_pauses(HeadlessApp& app, const ManualClock& clock, size_t count) {
  // The pending count reaches count once the task sits in its pause; the extra pump then runs what
  // it queued just before pausing.
  ASSERT_TRUE(app.backend().pump_until([&] { return clock.pending() == count; }));
  app.backend().pump();
}

TEST(StartupTask, ShowsThenPausesThenOfflinePageThenProbesEveryThreeSeconds) {
  ManualClock clock;
  ProbeServer server;
  server.set_up(false);
  HeadlessApp app;
  auto main = app.open_window("main");
  app.backend().window("main")->set_minimized(true);
  const std::string remote = server.url("/app/");
  app.app().spawn(kv_desktop_lib::open_remote_when_online(main, app.app(), remote));

  await_pauses(app, clock, 1);
  EXPECT_EQ(clock.pauses(), Pauses{300ms});
  EXPECT_EQ(requests_of(app, "main"), (Requests{"is_minimized", "unminimize", "show"}));
  // 299 ms is 1 ms short of the 300 ms pause, so main still has three calls and no probe has gone
  // out.
  clock.advance(299ms);
  app.backend().pump();
  EXPECT_EQ(requests_of(app, "main").size(), 3u);
  EXPECT_TRUE(server.requests().empty());

  // The last millisecond ends the first pause: the task shows the offline page, probes once and
  // starts a 3 s pause.
  clock.advance(1ms);
  ASSERT_TRUE(app.backend().pump_until([&] { return clock.pauses().size() == 2; }));
  EXPECT_EQ(requests_of(app, "main"), (Requests{"is_minimized", "unminimize", "show", kOffline}));
  EXPECT_EQ(clock.pauses(), (Pauses{300ms, 3s}));
  EXPECT_EQ(server.requests().size(), 1u);
  // Again 1 ms short of the 3 s pause, so no second probe yet.
  clock.advance(2999ms);
  app.backend().pump();
  EXPECT_EQ(server.requests().size(), 1u);
  clock.advance(1ms);
  ASSERT_TRUE(app.backend().pump_until([&] { return clock.pauses().size() == 3; }));
  EXPECT_EQ(server.requests().size(), 2u);

  server.set_up(true);
  // Ending the third pause lets an answered probe through; the pause list stays at three, so no
  // further pause follows success.
  clock.advance(3s);
  ASSERT_TRUE(app.backend().pump_until([&] { return app.current_url().read() == remote; }));
  EXPECT_EQ(clock.pauses(), (Pauses{300ms, 3s, 3s}));
  EXPECT_EQ(server.requests().size(), 3u);
  EXPECT_EQ(requests_of(app, "main").back(), "navigate " + remote);
}

// The server is never set down here, and the offline page still comes before the remote
// navigation; main is not minimized, so there is no "unminimize".
TEST(StartupTask, SiteUpStillShowsTheOfflinePageFirst) {
  ProbeServer server;
  HeadlessApp app;
  auto main = app.open_window("main");
  const std::string remote = server.url("/app/");
  app.app().spawn(kv_desktop_lib::open_remote_when_online(main, app.app(), remote));
  EXPECT_EQ(await_requests(app, "main", 4),
            (Requests{"is_minimized", "show", kOffline, "navigate " + remote}));
  app.wait_for_tasks();
  EXPECT_EQ(app.current_url().read(), remote);
  EXPECT_EQ(server.paths(), Requests{"/app/"});
}

TEST(StartupTask, StoresTheAddressEvenWhenMainIsGone) {
  ProbeServer server;
  HeadlessApp app;
  app.open_window("other");  // keeps the loop alive
  auto main = app.open_window("main");
  // main is closed before the task starts, yet the task still probes and stores the address.
  ASSERT_TRUE(main.close());
  app.backend().pump();
  const std::string remote = server.url("/app/");
  app.app().spawn(kv_desktop_lib::open_remote_when_online(main, app.app(), remote));
  app.wait_for_tasks();
  EXPECT_EQ(app.current_url().read(), remote);
  EXPECT_EQ(server.paths(), Requests{"/app/"});
}

TEST(ReloadTask, ProbesTheReportOrTheFallbackOnce) {
  ProbeServer server;
  const std::string fallback = server.url("/fallback");
  struct Case {
    std::string name;
    std::optional<std::string> value;  // CurrentUrl before the Reload
    bool poisoned;
    bool minimized;
    Requests probes;
    std::string destination;
  };
  // absent probes the fallback; reported probes the stored address; a 503 answer leads to the
  // offline page; an empty value probes nothing and shows the offline page; poisoned ignores the
  // stored address and probes the fallback.
  const Case cases[] = {
      {"absent", std::nullopt, false, false, {"/fallback"}, fallback},
      {"reported", server.url("/page"), false, true, {"/page"}, server.url("/page")},
      {"reported, down",
       server.url("/status/503"),
       false,
       false,
       {"/status/503"},
       std::string(OFFLINE_PAGE_URL)},
      {"empty", "", false, false, {}, std::string(OFFLINE_PAGE_URL)},
      {"poisoned", server.url("/page"), true, false, {"/fallback"}, fallback},
  };
  // The server outlives each case, so seen marks how many paths earlier cases left and the slice
  // keeps only this case's probes.
  size_t seen = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessApp app;
    app.open_window("main");
    app.backend().window("main")->set_minimized(c.minimized);
    if (c.value) app.current_url().write(*c.value);
    // A throw inside with_value leaves CurrentUrl poisoned, which is the state the poisoned case
    // needs.
    if (c.poisoned) {
      EXPECT_THROW(app.current_url().with_value([](auto&) { throw std::runtime_error("x"); }),
                   std::runtime_error);
    }
    kv_desktop_lib::spawn_reload(app.app(), fallback);
    app.wait_for_tasks();
    Requests shown = {"is_minimized", "show", "navigate " + c.destination};
    // A minimized window adds "unminimize" right after "is_minimized".
    if (c.minimized) shown.insert(shown.begin() + 1, "unminimize");
    EXPECT_EQ(requests_of(app, "main"), shown);
    auto paths = server.paths();
    EXPECT_EQ(Requests(paths.begin() + seen, paths.end()), c.probes);
    seen = paths.size();
  }
}

TEST(ReloadTask, ShowsMainBeforeThePauseAndReadsTheAddressAfterIt) {
  ManualClock clock;
  ProbeServer server;
  HeadlessApp app;
  app.open_window("main");
  app.backend().window("main")->set_minimized(true);
  app.current_url().write(server.url("/before"));
  kv_desktop_lib::spawn_reload(app.app(), server.url("/fallback"));

  await_pauses(app, clock, 1);
  EXPECT_EQ(clock.pauses(), Pauses{300ms});
  EXPECT_EQ(requests_of(app, "main"), (Requests{"is_minimized", "unminimize", "show"}));
  // A report that arrives during the pause is the one probed.
  app.current_url().write(server.url("/during"));
  clock.advance(300ms);
  app.wait_for_tasks();
  EXPECT_EQ(server.paths(), Requests{"/during"});
  EXPECT_EQ(requests_of(app, "main").back(), "navigate " + server.url("/during"));
}

TEST(ReloadTask, WithoutMainNothingHappens) {
  ProbeServer server;
  HeadlessApp app;
  app.open_window("other");
  kv_desktop_lib::spawn_reload(app.app(), server.url("/fallback"));
  app.wait_for_tasks();
  // Without a window labelled main there is no probe and no call on any other window.
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(requests_of(app, "other").empty());
}

TEST(ReloadTask, TwoReloadsRunSideBySideAndTheLastToFinishDecides) {
  ProbeServer server;
  HeadlessApp app;
  app.open_window("main");
  const std::string slow = server.url("/delay/1000/200");
  app.current_url().write(slow);
  kv_desktop_lib::spawn_reload(app.app(), server.url("/fallback"));
  // Waits until the first reload's probe to the slow address is outstanding before the second
  // reload is spawned.
  ASSERT_TRUE(app.backend().pump_until([&] { return server.requests().size() == 1; }));
  app.current_url().write(server.url("/status/503"));
  kv_desktop_lib::spawn_reload(app.app(), server.url("/fallback"));
  app.wait_for_tasks();
  // Both reloads show main before either probe ends; the 503 one ends first with the offline page,
  // then the slow one navigates last.
  EXPECT_EQ(requests_of(app, "main"), (Requests{"is_minimized", "show", "is_minimized", "show",
                                                kOffline, "navigate " + slow}));
  EXPECT_EQ(server.paths(), (Requests{"/delay/1000/200", "/status/503"}));
}

}  // namespace
