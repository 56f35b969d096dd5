// Window requests: direct on the main thread, posted from others, quiet once closed.
#include <gtest/gtest.h>

#include <future>

#include "platform/app.h"
#include "test_context.h"

namespace kv_test {
namespace {

using platform::headless::HeadlessBackend;

// Before each test, builds a headless app that declares one window labelled "main", titled
// "Korvane" and sized 1024x768, then calls on_loop_ready on it.
struct WindowFixture : testing::Test {
  void SetUp() override {
    platform::WindowConfig main;
    main.label = "main";
    main.title = "Korvane";
    main.width = 1024;
    main.height = 768;
    h = build_headless(platform::Builder{}, make_context({main}));
    platform::on_loop_ready(*h.app);
  }
  // The lookup result is dereferenced unchecked, so call this only while "main" is open; the close
  // test takes its copy before closing.
  platform::Window main() { return *h.app->get_window("main"); }
  HeadlessApp h;
};

TEST_F(WindowFixture, DeclaredWindowCarriesItsDescription) {
  auto state = h.backend->window("main")->state();
  EXPECT_EQ(state.title, "Korvane");
  EXPECT_EQ(state.width, 1024);
  EXPECT_EQ(state.height, 768);
  EXPECT_EQ(state.url, "app://localhost/index.html");
}

TEST_F(WindowFixture, RequestsFromAWorkerRunOnTheMainThreadInOrder) {
  // The backend marks the window minimized first, so the worker's query has a true value to read.
  h.backend->window("main")->set_minimized(true);
  auto window = main();
  // The handle is captured by value. The worker blocks in is_minimized until the main thread
  // answers, while the three later requests only post and return.
  auto worker = std::async(std::launch::async, [window] {
    auto minimized = window.is_minimized();  // waits for the main thread
    (void)window.unminimize();
    (void)window.show();
    (void)window.navigate(*platform::Url::parse("https://example.test/"));
    return minimized;
  });
  // Drives the main loop until the worker finishes. Without pumping, the worker's blocking query
  // is never answered.
  ASSERT_TRUE(h.backend->pump_until(
      [&] { return worker.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  auto minimized = worker.get();
  // The outer check is that an answer arrived; the inner one is the minimized flag it carried.
  ASSERT_TRUE(minimized);
  EXPECT_TRUE(*minimized);
  // One more pump runs the three requests the worker posted after its answer came back. The list
  // shows they ran in the order they were issued.
  h.backend->pump();
  EXPECT_EQ(h.backend->window("main")->requests(),
            (std::vector<std::string>{"is_minimized", "unminimize", "show",
                                      "navigate https://example.test/"}));
}

TEST_F(WindowFixture, PostedRequestWaitsForTheLoop) {
  auto window = main();
  // get() waits for the worker, so show has already returned true while the backend has still
  // recorded nothing.
  std::async(std::launch::async, [window] { EXPECT_TRUE(window.show()); }).get();
  EXPECT_TRUE(h.backend->window("main")->requests().empty());
  h.backend->pump();
  EXPECT_EQ(h.backend->window("main")->requests(), (std::vector<std::string>{"show"}));
}

TEST_F(WindowFixture, ClosedWindowLeavesTheCollectionAndFailsQuietly) {
  auto window = main();
  // Close succeeds at once, but the window leaves the collection only after the next pump.
  ASSERT_TRUE(window.close());
  h.backend->pump();
  EXPECT_FALSE(h.app->get_window("main"));
  EXPECT_TRUE(h.app->windows().empty());
  // The stale handle now reports failure and does not act.
  EXPECT_FALSE(window.show());
  EXPECT_FALSE(window.is_minimized());
  EXPECT_EQ(h.backend->exit_code(), 0);
}

TEST_F(WindowFixture, BuilderCreatesWindowsAndRefusesADuplicateLabel) {
  auto extra =
      platform::WindowBuilder(*h.app, "view-1",
                              platform::ExternalUrl{*platform::Url::parse("https://a.test/")})
          .title("Korvane")
          .inner_size(640, 480)
          .build();
  ASSERT_TRUE(extra);
  EXPECT_EQ(h.app->windows().size(), 2u);
  EXPECT_EQ(h.backend->window("view-1")->state().url, "https://a.test/");
  // Reusing the label "main" fails, and the error message quotes the label.
  auto again = platform::WindowBuilder(*h.app, "main", platform::AppPage{"x.html"}).build();
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().message, "a window with the label \"main\" already exists");
}

TEST_F(WindowFixture, BuildFromAWorkerWaitsForTheMainThread) {
  // The app handle is copied into the worker. Building from that thread waits for the main thread,
  // so the test pumps until the future is ready.
  auto app = *h.app;
  auto worker = std::async(std::launch::async, [app] {
    return platform::WindowBuilder(app, "view-2", platform::AppPage{"bootstrap.html"}).build();
  });
  ASSERT_TRUE(h.backend->pump_until(
      [&] { return worker.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  EXPECT_TRUE(worker.get());
  EXPECT_EQ(h.backend->window("view-2")->state().url, "app://localhost/bootstrap.html");
}

TEST_F(WindowFixture, MenuGoesOnEveryWindowIncludingLaterOnes) {
  auto menu =
      platform::Menu::with_items({platform::PredefinedItem{platform::PredefinedKind::Copy}});
  // The menu set here goes on the existing window, and a window built later gets the same menu
  // pointer.
  ASSERT_TRUE(h.app->set_menu(*menu));
  EXPECT_NE(h.backend->window("main")->state().menu, nullptr);
  ASSERT_TRUE(platform::WindowBuilder(*h.app, "late", platform::AppPage{"a.html"}).build());
  EXPECT_EQ(h.backend->window("late")->state().menu, h.backend->window("main")->state().menu);
}

}  // namespace
}  // namespace kv_test
