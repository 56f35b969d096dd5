// The event loop: work posted from other threads, quit codes, work that never runs, and
// the loop's end with the last window (through the core).
#include <future>
#include <thread>

#include "gtk_fixture.h"
#include "platform/app.h"
#include "platform/process.h"

namespace kvtest {
namespace {

TEST(EventLoopTest, PostedWorkRunsOnTheMainThreadAndUnrunWorkBreaksItsPromise) {
  auto backend = platform::gtk::make_backend();
  TestHost host;
  backend->attach(host);
  std::thread::id ran_on;
  bool backend_says_main = false;
  auto never = std::make_shared<std::promise<void>>();
  auto never_ran = never->get_future();
  std::thread worker;
  // run() calls this start callback on the main thread and returns the quit code.
  int code = backend->run([&] {
    EXPECT_TRUE(backend->is_main_thread());
    worker = std::thread([&, never] {
      EXPECT_FALSE(backend->is_main_thread());
      backend->post([&, never] {
        ran_on = std::this_thread::get_id();
        backend_says_main = backend->is_main_thread();
        // Two quits in a row: the test expects run to return the first code, 7.
        backend->quit(7);
        backend->quit(8);
        // Still queued when the loop ends.
        backend->post([never] { never->set_value(); });
      });
    });
  });
  worker.join();
  EXPECT_EQ(code, 7);
  EXPECT_EQ(ran_on, platform::main_thread_id());
  EXPECT_TRUE(backend_says_main);
  // The queued lambda was dropped unrun with the loop; once this last share goes, the promise is
  // destroyed without a value and get() throws broken_promise.
  never.reset();
  EXPECT_THROW(never_ran.get(), std::future_error);

  // After the end, posted work is dropped at once.
  auto late = std::make_shared<std::promise<void>>();
  auto late_ran = late->get_future();
  backend->post([late] { late->set_value(); });
  // The same holds for work posted after the loop: with its only other owner gone, the future
  // reports a broken promise.
  late.reset();
  EXPECT_THROW(late_ran.get(), std::future_error);
}

TEST(EventLoopTest, EndsWhenTheLastWindowClosesFromAWorker) {
  platform::Context context;
  // An access authority with no manifests, one asset and two configured windows on it are all the
  // app needs here.
  context.authority = std::make_unique<platform::acl::RuntimeAuthority>(
      platform::acl::ManifestMap{}, platform::acl::Resolution{});
  context.assets =
      std::make_unique<MapAssets>(std::map<std::string, std::string>{{"/a.html", "a"}});
  for (const char* label : {"one", "two"}) {
    platform::WindowConfig config;
    config.label = label;
    config.url = platform::AppPage{"a.html"};
    context.config.app.windows.push_back(config);
  }
  std::thread worker;
  platform::Builder builder;
  builder.setup([&](platform::AppHandle& app) -> platform::Result<void> {
    // The worker holds a copy of the handle and closes both windows from off the main thread.
    worker = std::thread([app] {
      for (const char* label : {"one", "two"}) {
        auto window = app.get_window(label);
        EXPECT_TRUE(window) << label;
        EXPECT_EQ(window->is_minimized(), false);  // waits for the main thread's answer
        EXPECT_TRUE(window->close());
      }
    });
    return {};
  });
  auto app = std::move(builder).build(std::move(context), platform::gtk::make_backend());
  ASSERT_TRUE(app) << app.error().message;
  // The loop ends by itself with code 0 once the second window closes; only then is the worker
  // joined.
  EXPECT_EQ(platform::run_event_loop(*app), 0);
  worker.join();
  EXPECT_TRUE(app->windows().empty());
}

}  // namespace
}  // namespace kvtest
