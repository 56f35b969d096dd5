// The window handlers: the requests each window receives, over windows sets of one, two
// and three windows, with and without "main".
#include <gtest/gtest.h>

#include <map>

#include "shell_app.h"

namespace kv_test {
namespace {

using Requests = std::vector<std::string>;
using Labels = std::vector<std::string>;

// There are six sets of one to three windows, three with "main" and three without.
const std::vector<Labels> kWindowSets = {
    {"main"},   {"main", "view-a"},   {"main", "view-a", "view-b"},
    {"view-a"}, {"view-a", "view-b"}, {"view-a", "view-b", "view-c"},
};

// Labels are joined with a trailing space, for failure messages only.
std::string joined(const Labels& labels) {
  std::string text;
  for (const auto& label : labels) text += label + " ";
  return text;
}

// A fresh application with `labels` open, the requests of each window once a handler ran,
// and the events "single-instance" that listeners received.
struct World {
  explicit World(const Labels& labels) {
    // The windows are opened before the listener is added.
    for (const auto& label : labels) open_window(shell.app(), label);
    shell.app().listen("single-instance",
                       [this](const platform::Event& e) { single_instance.push_back(e.payload); });
  }
  std::map<std::string, Requests> requests() const {
    std::map<std::string, Requests> out;
    // The map is keyed by label over every window the backend created, with each window's recorded
    // requests.
    for (const auto& window : shell.backend().created()) out[window->label()] = window->requests();
    return out;
  }
  // How many windows received exactly `sequence`.
  size_t count(const Requests& sequence) const {
    // Windows with no requests match the empty sequence, which is how the tests count untouched
    // windows.
    return std::ranges::count_if(requests(), [&](const auto& e) { return e.second == sequence; });
  }

  ShellApp shell = make_shell_app(false);
  std::vector<std::string> single_instance;
};

TEST(SecondInstance, BringsExactlyOneWindowForwardAndEmitsTheArguments) {
  const Labels args = {"/opt/Korvane Desktop/korvane-desktop", "--flag", "ünïcode arg"};
  for (const auto& labels : kWindowSets) {
    World world(labels);
    // Every window is minimized first, so restoring one needs an unminimize request.
    for (const auto& label : labels) world.shell.backend().window(label)->set_minimized(true);
    kv_desktop_lib::handle_second_instance(world.shell.app(), args, "/home/someone");

    // In every set exactly one window gets show, unminimize and set_focus, and the rest get
    // nothing. The event payload is the argument list as a JSON array, without the working
    // directory.
    EXPECT_EQ(world.count({"show", "unminimize", "set_focus"}), 1u) << joined(labels);
    EXPECT_EQ(world.count({}), labels.size() - 1) << joined(labels);
    size_t restored = std::ranges::count_if(labels, [&](const auto& label) {
      auto state = world.shell.backend().window(label)->state();
      return !state.minimized && state.visible && state.focused;
    });
    EXPECT_EQ(restored, 1u) << joined(labels);
    EXPECT_EQ(world.single_instance,
              (std::vector<std::string>{R"(["/opt/Korvane Desktop/korvane-desktop","--flag",)"
                                        R"("ünïcode arg"])"}));
  }
  // With no windows the handler still emits the event.
  World empty({});
  kv_desktop_lib::handle_second_instance(empty.shell.app(), {"prog"}, "/");
  EXPECT_EQ(empty.single_instance, (std::vector<std::string>{R"(["prog"])"}));
}

TEST(SecondInstance, BringsTheWindowForwardBeforeTellingThePages) {
  World world({"main"});
  world.shell.backend().window("main")->set_minimized(true);
  Requests when_told;
  // This listener records main's requests at the moment of the event; seeing the full sequence
  // proves the window was brought forward before the pages were told.
  world.shell.app().listen("single-instance", [&](const platform::Event&) {
    when_told = world.shell.backend().window("main")->requests();
  });
  kv_desktop_lib::handle_second_instance(world.shell.app(), {"prog"}, "/");
  EXPECT_EQ(when_told, (Requests{"show", "unminimize", "set_focus"}));
}

TEST(OpenUrl, KeepsOneWindowAndAsksEveryOtherToClose) {
  for (const auto& labels : kWindowSets) {
    World world(labels);
    // One window gets show and set_focus, every other window gets close, and after a pump only one
    // window remains.
    kv_desktop_lib::handle_open_url(world.shell.app(), {1, {}});
    EXPECT_EQ(world.count({"show", "set_focus"}), 1u) << joined(labels);
    EXPECT_EQ(world.count({"close"}), labels.size() - 1) << joined(labels);
    world.shell.backend().pump();
    EXPECT_EQ(world.shell.app().windows().size(), 1u);
  }
  World empty({});
  // With no windows the test only requires that the call returns.
  kv_desktop_lib::handle_open_url(empty.shell.app(), {1, {}});
}

TEST(Logout, ClosesEveryWindowButMainAndBringsMainForward) {
  for (const auto& labels : kWindowSets) {
    World world(labels);
    kv_desktop_lib::handle_logout(world.shell.app(), {1, "{\"any\":\"payload\"}"});
    // In sets without "main" every window gets close.
    for (const auto& [label, requests] : world.requests()) {
      EXPECT_EQ(requests, (label == "main" ? Requests{"show", "set_focus"} : Requests{"close"}))
          << label << " of " << joined(labels);
    }
  }
}

TEST(SecondInstance, LinkWithThreeWindowsLeavesOneForward) {
  World world({"main", "view-a", "view-b"});
  auto& app = world.shell.app();
  app.plugin<platform::DeepLinkPlugin>()->on_open_url(
      [app](const platform::OpenUrlEvent& e) { kv_desktop_lib::handle_open_url(app, e); });

  // The link argument reaches the deep-link plugin, whose open handler is registered just above.
  // Together with bringing a window forward, two of the three windows end up closed, either
  // directly or after first being brought forward.
  kv_desktop_lib::handle_second_instance(app, {"/usr/bin/korvane-desktop", "korvane://open/x"},
                                         "/");
  EXPECT_EQ(world.count({"close"}) + world.count({"close", "show", "unminimize", "set_focus"}), 2u);
  ASSERT_TRUE(world.shell.backend().pump_until([&] { return app.windows().size() == 1; }));
  // The kept window's first two requests must be show and set_focus; later requests are allowed.
  auto kept = world.requests().at(app.windows().begin()->first);
  ASSERT_GE(kept.size(), 2u);
  EXPECT_EQ(Requests(kept.begin(), kept.begin() + 2), (Requests{"show", "set_focus"}));
  EXPECT_EQ(world.single_instance,
            (std::vector<std::string>{R"(["/usr/bin/korvane-desktop","korvane://open/x"])"}));
  EXPECT_EQ(app.plugin<platform::DeepLinkPlugin>()->current().value().at(0).href(),
            "korvane://open/x");
}

}  // namespace
}  // namespace kv_test
