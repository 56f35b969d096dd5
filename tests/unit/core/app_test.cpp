// The builder, the state store, the run operation and application events.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/app.h"
#include "test_context.h"

namespace kv_test {

struct Thing {
  int value = 0;
};

namespace {

// Appends its name, plus its configuration as JSON when given, to a shared log during
// initialisation, and can be made to fail; the log is held by reference, so it must outlive the
// plugin.
class RecordingPlugin : public platform::Plugin {
 public:
  RecordingPlugin(std::string name, std::vector<std::string>& log, bool fails = false)
      : name_(std::move(name)), log_(log), fails_(fails) {}
  std::string_view name() const override { return name_; }
  platform::Result<void> initialize(const platform::AppHandle&,
                                    const platform::Json& config) override {
    log_.push_back(name_ + (config.is_null() ? "" : " " + config.dump()));
    if (fails_) return platform::fail("no luck");
    return {};
  }

 private:
  std::string name_;
  std::vector<std::string>& log_;
  bool fails_;
};

TEST(Builder, InitialisesFacilitiesInOrderWithTheirConfiguration) {
  std::vector<std::string> log;
  platform::Builder builder;
  builder.plugin(std::make_unique<RecordingPlugin>("first", log))
      .plugin(std::make_unique<RecordingPlugin>("second", log));
  auto context = make_context();
  // Configuration is keyed by plugin name; "first" has none and receives null, which logs only its
  // name.
  context.config.plugins.emplace("second", platform::Json{{"k", 1}});
  auto app = build_headless(std::move(builder), std::move(context));
  ASSERT_TRUE(app.app);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second {\"k\":1}"}));
}

TEST(Builder, FirstFailingFacilityEndsTheBuild) {
  std::vector<std::string> log;
  platform::Builder builder;
  builder.plugin(std::make_unique<RecordingPlugin>("a", log))
      .plugin(std::make_unique<RecordingPlugin>("b", log, true))
      .plugin(std::make_unique<RecordingPlugin>("c", log));
  // Built directly instead of through build_headless, because that helper expects success.
  auto app = std::move(builder).build(make_context(),
                                      std::make_unique<platform::headless::HeadlessBackend>());
  ASSERT_FALSE(app);
  EXPECT_EQ(app.error().message, "failed to initialize plugin `b`: no luck");
  // "c" never initialises: the build stops at the first failure and wraps that plugin's own
  // message with its name.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST(StateStore, KeepsOneValuePerType) {
  platform::Builder builder;
  builder.manage(Thing{7}).manage(std::string("text"));
  auto app = build_headless(std::move(builder), make_context());
  EXPECT_EQ(app.app->state<Thing>().value, 7);
  EXPECT_EQ(app.app->state<std::string>(), "text");
  // try_state answers null for an unmanaged type, whereas state() is fatal, as the next test
  // shows.
  EXPECT_EQ(app.app->try_state<int>(), nullptr);
}

TEST(StateStoreDeathTest, LookupBeforeRegistrationIsFatal) {
  auto app = build_headless(platform::Builder{}, make_context());
  // The statement runs in a child process that must exit with 101 and print the qualified type
  // name.
  EXPECT_EXIT(app.app->state<Thing>(), testing::ExitedWithCode(101),
              "state\\(\\) called before manage\\(\\) for kv_test::Thing\n");
}

TEST(StateStoreDeathTest, SecondRegistrationIsFatal) {
  EXPECT_EXIT(platform::Builder{}.manage(Thing{}).manage(Thing{}), testing::ExitedWithCode(101),
              "already managed");
}

// The window marked create false is declared but not opened, so the setup hook sees only "main";
// on_loop_ready runs the hook exactly once.
TEST(RunOperation, CreatesDeclaredWindowsThenCallsTheSetupHookOnce) {
  platform::WindowConfig declared;
  declared.label = "main";
  platform::WindowConfig hidden;
  hidden.label = "later";
  hidden.create = false;
  int calls = 0;
  std::vector<std::string> seen;
  platform::Builder builder;
  builder.setup([&](platform::AppHandle& app) -> platform::Result<void> {
    ++calls;
    for (const auto& [label, window] : app.windows()) seen.push_back(label);
    return {};
  });
  auto app = build_headless(std::move(builder), make_context({declared, hidden}));
  platform::on_loop_ready(*app.app);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"main"}));
}

TEST(RunOperationDeathTest, SetupHookErrorStopsStartUp) {
  platform::Builder builder;
  builder.setup([](platform::AppHandle&) -> platform::Result<void> {
    return platform::fail("menu went wrong");
  });
  auto app = build_headless(std::move(builder), make_context());
  EXPECT_EXIT(platform::on_loop_ready(*app.app), testing::ExitedWithCode(101),
              "^Failed to setup app: error encountered during setup hook: menu went wrong\n$");
}

// Closing every window from setup lets the loop end by itself with code 0.
TEST(RunOperation, LoopEndsWithCodeZeroWhenTheLastWindowCloses) {
  platform::WindowConfig a;
  a.label = "a";
  platform::WindowConfig b;
  b.label = "b";
  platform::Builder builder;
  builder.setup([](platform::AppHandle& app) -> platform::Result<void> {
    for (const auto& [label, window] : app.windows()) (void)window.close();
    return {};
  });
  auto app = build_headless(std::move(builder), make_context({a, b}));
  EXPECT_EQ(platform::run_event_loop(*app.app), 0);
  EXPECT_TRUE(app.app->windows().empty());
}

TEST(RunOperation, ExitCodeAskedForIsTheLoopsCode) {
  platform::Builder builder;
  builder.setup([](platform::AppHandle& app) -> platform::Result<void> {
    // Asking to exit from setup makes this code the loop's return value.
    app.exit(3);
    return {};
  });
  auto app = build_headless(std::move(builder), make_context());
  EXPECT_EQ(platform::run_event_loop(*app.app), 3);
}

// Each listen returns a distinct id, and the event handed to a handler carries that handler's id;
// the payload arrives as JSON text.
TEST(Events, EmitReachesEveryListenerWithItsOwnId) {
  auto app = build_headless(platform::Builder{}, make_context());
  std::vector<std::pair<platform::EventId, std::string>> got;
  auto a =
      app.app->listen("ping", [&](const platform::Event& e) { got.emplace_back(e.id, e.payload); });
  auto b =
      app.app->listen("ping", [&](const platform::Event& e) { got.emplace_back(e.id, e.payload); });
  // Its id is discarded; it must never fire for "ping".
  app.app->listen("other", [&](const platform::Event&) { got.emplace_back(0, "wrong"); });
  EXPECT_NE(a, b);
  ASSERT_TRUE(app.app->emit("ping", platform::Json::array({"x", 1})));
  EXPECT_EQ(got, (std::vector<std::pair<platform::EventId, std::string>>{{a, "[\"x\",1]"},
                                                                         {b, "[\"x\",1]"}}));
  // After unlisten only b hears the next emit, and a null payload arrives as "null".
  app.app->unlisten(a);
  got.clear();
  ASSERT_TRUE(app.app->emit("ping", nullptr));
  EXPECT_EQ(got, (std::vector<std::pair<platform::EventId, std::string>>{{b, "null"}}));
}

// One task throws after counting and the other sleeps, then records whether it ran off the test
// thread; pump_until drives the backend until both have counted, so the throw did not stop the
// other task.
TEST(Runtime, DetachedTasksRunOnWorkersAndSurviveExceptions) {
  auto app = build_headless(platform::Builder{}, make_context());
  std::atomic<int> done{0};
  auto main_id = std::this_thread::get_id();
  std::atomic<bool> on_worker{false};
  app.app->spawn([](std::atomic<int>& d) -> platform::Task<void> {
    d++;
    throw std::runtime_error("task failed");
    // The co_return makes the lambda a coroutine even though the throw comes first.
    co_return;
  }(done));
  app.app->spawn(
      [](std::atomic<int>& d, std::atomic<bool>& w, std::thread::id main) -> platform::Task<void> {
        co_await platform::sleep(std::chrono::milliseconds(20));
        w = std::this_thread::get_id() != main;
        d++;
      }(done, on_worker, main_id));
  EXPECT_TRUE(app.backend->pump_until([&] { return done == 2; }));
  EXPECT_TRUE(on_worker);
}

}  // namespace
}  // namespace kv_test
