// Page listeners: owned by their page token, delivered to the listening pages only, and
// page emits reaching the program's listeners.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "commands_app.h"

namespace {

using platform::Json;
using testing::ElementsAre;
using testing::IsEmpty;

// Each test gets a fresh application. The helpers register page listeners and read back the
// scripts the headless backend has run in each window.
class EventCommands : public testing::Test {
 protected:
  // Registers `handler` for `event` under page `token` from `window`; the listen answer must echo
  // the handler id. A null target means every target.
  void listen(const std::string& window, const std::string& event, uint64_t handler,
              const std::string& token, Json target = nullptr) {
    auto answer =
        app.call(window, "plugin:event|listen",
                 {{"event", event}, {"target", target}, {"handler", handler}, {"token", token}});
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(*answer, Json(handler));
  }
  // Returns the scripts the backend evaluated in the window, in order; each delivery appears here
  // as its script text.
  std::vector<std::string> scripts(const std::string& window) {
    return app.backend().window(window)->scripts();
  }
  // Builds the exact script expected for one delivery. Token and event are quoted, while payload
  // and handlers are inserted as raw JSON, so delivery("t", "e", "null", "[2]") ends in
  // __deliver("t","e",null,[2]).
  static std::string delivery(const std::string& token, const std::string& event,
                              const std::string& payload, const std::string& handlers) {
    return "window.__KORVANE_INTERNALS__&&window.__KORVANE__&&window.__KORVANE__.event.__deliver("
           "\"" +
           token + "\",\"" + event + "\"," + payload + "," + handlers + ")";
  }

  kv_test::CommandsApp app;
};

TEST_F(EventCommands, ApplicationEventReachesOnlyPagesThatListen) {
  app.open_window("view-1");
  listen("main", "single-instance", 1, "tokA");
  listen("main", "single-instance", 2, "tokA");
  listen("main", "other", 3, "tokA");

  // Handlers 1 and 2 share one token and one event, so a single emit yields one script carrying
  // [1,2]. Handler 3 listens to another event, and view-1 listens to nothing.
  ASSERT_TRUE(app.app().emit("single-instance", Json{"korvane", "--x"}));
  // Pumping the backend's loop lets the deliveries run before the scripts are read.
  app.backend().pump();

  EXPECT_THAT(scripts("main"),
              ElementsAre(delivery("tokA", "single-instance", R"(["korvane","--x"])", "[1,2]")));
  EXPECT_THAT(scripts("view-1"), IsEmpty());
}

TEST_F(EventCommands, NewDocumentDropsTheListenersOfTheOldOne) {
  listen("main", "e", 1, "old");
  listen("main", "e", 2, "other");
  // After the window navigates to another document, neither token's listeners remain, so the emit
  // below runs no script at all.
  app.app().get_window("main")->navigate(*platform::Url::parse("https://elsewhere.example/"));
  ASSERT_TRUE(app.app().emit("e", 1));
  app.backend().pump();
  EXPECT_THAT(scripts("main"), IsEmpty());
}

// Another frame of the web view (another token) neither replaces nor removes the listeners
// of the page; each token's listeners get deliveries of their own.
TEST_F(EventCommands, ListenersBelongToThePageThatRegisteredThem) {
  listen("main", "e", 1, "page");
  listen("main", "e", 1, "frame");
  listen("main", "e", 2, "frame");
  auto unlisten = [&](const std::string& token, uint64_t id) {
    return app.call("main", "plugin:event|unlisten",
                    {{"event", "e"}, {"eventId", id}, {"token", token}});
  };
  // Removing handler 1 under token `frame` leaves handler 1 under token `page` in place.
  ASSERT_TRUE(unlisten("frame", 1));
  // Without a token, unlisten is refused as a malformed call rather than removing a listener under
  // some token.
  auto tokenless = app.call("main", "plugin:event|unlisten", {{"event", "e"}, {"eventId", 1}});
  ASSERT_FALSE(tokenless);
  EXPECT_EQ(tokenless.error(), "invalid argument `token` of plugin:event|unlisten: missing");

  ASSERT_TRUE(app.app().emit("e", 1));
  app.backend().pump();
  // Each token gets its own delivery script, carrying only its own handler ids, in this order.
  EXPECT_THAT(scripts("main"),
              ElementsAre(delivery("frame", "e", "1", "[2]"), delivery("page", "e", "1", "[1]")));

  ASSERT_TRUE(unlisten("page", 1));
  // Unlistening under a token that holds no such handler still succeeds, and handler 2 under
  // `frame` keeps receiving.
  ASSERT_TRUE(unlisten("nobody", 2));
  ASSERT_TRUE(app.app().emit("e", 2));
  app.backend().pump();
  EXPECT_THAT(scripts("main"),
              ElementsAre(delivery("frame", "e", "1", "[2]"), delivery("page", "e", "1", "[1]"),
                          delivery("frame", "e", "2", "[2]")));
}

TEST_F(EventCommands, UnlistenStopsDeliveries) {
  listen("main", "e", 1, "t");
  listen("main", "e", 2, "t");
  ASSERT_TRUE(
      app.call("main", "plugin:event|unlisten", {{"event", "e"}, {"eventId", 1}, {"token", "t"}}));
  ASSERT_TRUE(app.app().emit("e", nullptr));
  app.backend().pump();
  // A null payload is written into the script as the JSON literal null.
  EXPECT_THAT(scripts("main"), ElementsAre(delivery("t", "e", "null", "[2]")));
}

TEST_F(EventCommands, PageEmitReachesNativeListenersAndPages) {
  std::vector<std::string> heard;
  // The native listener receives the payload as serialized JSON text, the same text that the page
  // delivery carries.
  app.app().listen("logout-happened",
                   [&](const platform::Event& e) { heard.push_back(e.payload); });
  listen("main", "logout-happened", 4, "t");

  ASSERT_TRUE(app.call("main", "plugin:event|emit",
                       {{"event", "logout-happened"}, {"payload", {{"user", "a"}}}}));
  app.backend().pump();

  EXPECT_THAT(heard, ElementsAre(R"({"user":"a"})"));
  EXPECT_THAT(scripts("main"),
              ElementsAre(delivery("t", "logout-happened", R"({"user":"a"})", "[4]")));
}

TEST_F(EventCommands, EmitToReachesTheTargetAndEveryTargetListeners) {
  app.open_window("view-1");
  listen("main", "e", 1, "m");                       // every target
  listen("main", "e", 2, "m", "main");               // as "main"
  listen("view-1", "e", 3, "v", "view-1");           // as "view-1"
  listen("view-1", "e", 4, "v", {{"kind", "Any"}});  // every target
  bool native = false;
  app.app().listen("e", [&](const platform::Event&) { native = true; });

  // Targeting view-1 reaches listeners registered for view-1, for no target or for kind Any.
  // Main's handler 2 targets main and so is skipped.
  ASSERT_TRUE(app.call("main", "plugin:event|emit_to",
                       {{"target", {{"kind", "WebviewWindow"}, {"label", "view-1"}}},
                        {"event", "e"},
                        {"payload", "p"}}));
  app.backend().pump();

  EXPECT_THAT(scripts("main"), ElementsAre(delivery("m", "e", "\"p\"", "[1]")));
  EXPECT_THAT(scripts("view-1"), ElementsAre(delivery("v", "e", "\"p\"", "[3,4]")));
  // In this case a targeted emit from a page does not reach the program's own listener.
  EXPECT_FALSE(native);
}

TEST_F(EventCommands, MalformedArgumentsAreRefused) {
  struct Case {
    const char* command;
    Json args;
    const char* error;
  };
  // Each case is a malformed call with its expected error. A null error only requires the call to
  // fail, as for an empty event name.
  const Case cases[] = {
      {"plugin:event|emit",
       {{"event", "bad name"}},
       "invalid argument `event` of plugin:event|emit: names hold only letters, digits, `-`, "
       "`/`, `:` and `_`"},
      {"plugin:event|emit", {{"event", ""}}, nullptr},
      {"plugin:event|listen",
       {{"event", "e"}, {"handler", -1}, {"token", "t"}},
       "invalid argument `handler` of plugin:event|listen: expected a non-negative integer"},
      {"plugin:event|listen",
       {{"event", "e"}, {"handler", 1}},
       "invalid argument `token` of plugin:event|listen: missing"},
      {"plugin:event|emit_to",
       {{"event", "e"}, {"target", 5}},
       "invalid argument `target` of plugin:event|emit_to: expected a label or {kind, label}"},
      {"plugin:event|emit_to",
       {{"event", "e"}, {"target", {{"kind", 1}}}},
       "invalid argument `target` of plugin:event|emit_to: expected a label or {kind, label}"},
  };
  for (const auto& c : cases) {
    auto answer = app.call("main", c.command, c.args);
    ASSERT_FALSE(answer) << c.command << " " << c.args;
    if (c.error) {
      EXPECT_EQ(answer.error(), c.error);
    }
  }
}

}  // namespace
