// Links of the configured schemes: configuration, launch arguments, open events and the
// page commands.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "deep_link_app.h"
#include "deep_link_config.h"
#include "platform/process.h"
#include "temp_xdg_home.h"

namespace kv_test {
namespace {

using platform::Json;

// Each case pairs a configuration with its expected schemes. Null or missing sections give an
// empty list, and names are lowercased ("Korvane" becomes "korvane"). A scheme starting with a
// digit, holding '/', or empty is an error, as are wrong JSON shapes.
TEST(DeepLinkConfig, ReadsTheDesktopSchemes) {
  struct Case {
    const char* config;
    std::vector<std::string> schemes;  // empty with an error
    bool ok;
  };
  const Case cases[] = {
      {"null", {}, true},
      {"{}", {}, true},
      {R"({"desktop":{}})", {}, true},
      {R"({"desktop":{"schemes":["korvane"]}})", {"korvane"}, true},
      {R"({"desktop":{"schemes":["Korvane","x-y.z+1"]}})", {"korvane", "x-y.z+1"}, true},
      {R"([])", {}, false},
      {R"({"desktop":["korvane"]})", {}, false},
      {R"({"desktop":{"schemes":"korvane"}})", {}, false},
      {R"({"desktop":{"schemes":[7]}})", {}, false},
      {R"({"desktop":{"schemes":["1abc"]}})", {}, false},
      {R"({"desktop":{"schemes":["a/b"]}})", {}, false},
      {R"({"desktop":{"schemes":[""]}})", {}, false},
  };
  for (const auto& c : cases) {
    auto schemes = platform::deep_link::desktop_schemes(Json::parse(c.config));
    ASSERT_EQ(schemes.has_value(), c.ok) << c.config;
    if (schemes) {
      EXPECT_EQ(*schemes, c.schemes) << c.config;
    } else {
      // Every rejection carries the same fixed prefix.
      EXPECT_TRUE(schemes.error().message.starts_with("invalid deep-link configuration: "));
    }
  }
  // A bad configuration ends the build with the facility's name.
  platform::Builder builder;
  // The same bad configuration passed through a full build fails it, and the error names the
  // plugin in backticks.
  builder.plugin(std::make_unique<platform::DeepLinkPlugin>());
  auto context = make_context();
  context.config.plugins.emplace("deep-link", Json::parse(R"({"desktop":{"schemes":[7]}})"));
  auto app = std::move(builder).build(std::move(context),
                                      std::make_unique<platform::headless::HeadlessBackend>());
  ASSERT_FALSE(app);
  EXPECT_TRUE(app.error().message.starts_with("failed to initialize plugin `deep-link`: invalid"));
}

// Flattens URLs to their href text so lists compare as strings.
std::vector<std::string> hrefs(const std::vector<platform::Url>& urls) {
  std::vector<std::string> out;
  for (const auto& url : urls) out.push_back(url.href());
  return out;
}

TEST(DeepLinkArguments, LinksOfConfiguredSchemesBecomeOneOpenEvent) {
  auto app = make_deep_link_app(schemes_config({"korvane", "kv2"}));
  std::vector<std::vector<std::string>> opened;
  std::vector<std::string> raw;
  app.plugin->on_open_url(
      [&](const platform::OpenUrlEvent& e) { opened.push_back(hrefs(e.urls)); });
  app.headless.app->listen(std::string(platform::kDeepLinkOpenEvent),
                           [&](const platform::Event& e) { raw.push_back(e.payload); });

  app.plugin->handle_cli_arguments({"korvane://program/path", "--flag", "https://other.example/",
                                    "KORVANE:Open?x=1", "not a url", "korvane-other://z",
                                    "kv2://second"});
  EXPECT_EQ(opened, (std::vector<std::vector<std::string>>{{"korvane:Open?x=1", "kv2://second"}}));
  // A raw listener sees the same two links as one JSON array payload.
  EXPECT_EQ(raw, (std::vector<std::string>{R"(["korvane:Open?x=1","kv2://second"])"}));
  EXPECT_EQ(hrefs(app.plugin->current().value()),
            (std::vector<std::string>{"korvane:Open?x=1", "kv2://second"}));

  // Without a link: no event, and the current links stay.
  app.plugin->handle_cli_arguments({"/usr/bin/korvane-desktop", "https://a.example/"});
  // Neither a list without links nor an empty list emits an event or clears the current links.
  app.plugin->handle_cli_arguments({});
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(app.plugin->current().value().size(), 2u);
}

TEST(DeepLinkArguments, OpenHandlerSeesOnlyListsOfUrls) {
  auto app = make_deep_link_app(schemes_config({"korvane"}));
  std::vector<std::vector<std::string>> opened;
  app.plugin->on_open_url(
      [&](const platform::OpenUrlEvent& e) { opened.push_back(hrefs(e.urls)); });
  // The open event is emitted directly. A string, an object, [1] and an array holding one
  // unparsable entry never reach the handler, while [] arrives as an empty list.
  for (const char* payload : {R"("korvane://a")", R"({"url":"korvane://a"})", R"([1])",
                              R"(["korvane://a", "no url"])", R"([])", R"(["korvane://b"])"}) {
    ASSERT_TRUE(app.headless.app->emit(platform::kDeepLinkOpenEvent, Json::parse(payload)));
  }
  EXPECT_EQ(opened, (std::vector<std::vector<std::string>>{{}, {"korvane://b"}}));
}

// Runs a deep-link page command and returns its answer or rejection text.
std::string call(DeepLinkApp& app, const std::string& command, Json args) {
  // Each call registers the plugin's commands into a fresh table.
  platform::CommandTable commands;
  app.plugin->register_commands(commands);
  std::string answer = "<no answer>";
  // The command is addressed as "plugin:deep-link|<command>" from window "main". The callback
  // stores the JSON answer as text, or "rejected: " followed by the error.
  platform::PageCall page_call("plugin:deep-link|" + command, std::move(args), "main", "main", {},
                               [&](std::expected<platform::CallAnswer, std::string> result) {
                                 answer = result ? std::get<Json>(*result).dump()
                                                 : "rejected: " + result.error();
                               });
  // at() throws if the command is not registered.
  commands.at(page_call.command())(*app.headless.app, page_call);
  return answer;
}

TEST(DeepLinkCommands, AnswerTheCurrentLinksAndTheRegistration) {
  TempXdgHome home;
  auto app = make_deep_link_app(schemes_config({"korvane"}));
  // With no link received yet, get_current answers null.
  EXPECT_EQ(call(app, "get_current", Json::object()), "null");
  app.plugin->handle_cli_arguments({"prog", "korvane://x/1"});
  EXPECT_EQ(call(app, "get_current", Json::object()), R"(["korvane://x/1"])");

  // is_registered stays false until register_all writes into the temporary home. A missing or
  // non-string protocol is rejected.
  EXPECT_EQ(call(app, "is_registered", {{"protocol", "korvane"}}), "false");
  ASSERT_TRUE(app.plugin->register_all());
  EXPECT_EQ(call(app, "is_registered", {{"protocol", "korvane"}}), "true");
  EXPECT_TRUE(call(app, "is_registered", Json::object()).starts_with("rejected: "));
  EXPECT_TRUE(call(app, "is_registered", {{"protocol", 1}}).starts_with("rejected: "));
}

// Run with a link as its own argument (see below), the program starts with that link.
TEST(DeepLinkFirstLaunch, LinkOfTheProgramsOwnArgumentsIsCurrent) {
  // Child mode: with the variable set, the test runs inside a process whose own arguments hold a
  // link, and it prints the current link.
  if (std::getenv("KV_DEEP_LINK_CHILD")) {
    auto app = make_deep_link_app(schemes_config({"korvane"}));
    auto current = app.plugin->current();
    std::printf("current=%s\n", current ? hrefs(*current).at(0).c_str() : "none");
    return;
  }
  // The parent reruns this test binary, filtered to this test, with the link as an extra argument.
  std::string command = "KV_DEEP_LINK_CHILD=1 '" + platform::current_exe().string() +
                        "' --gtest_filter=DeepLinkFirstLaunch.* 'korvane://first/launch?a=b'";
  std::unique_ptr<FILE, int (*)(FILE*)> child(::popen(command.c_str(), "r"), ::pclose);
  ASSERT_TRUE(child);
  std::string output;
  std::array<char, 256> buffer;
  // Reads the child's output until end of file; the deleter closes the pipe with pclose.
  while (size_t n = std::fread(buffer.data(), 1, buffer.size(), child.get())) {
    output.append(buffer.data(), n);
  }
  EXPECT_NE(output.find("current=korvane://first/launch?a=b\n"), std::string::npos) << output;

  // The parent's own arguments hold no link, so it starts with no current link.
  auto app = make_deep_link_app(schemes_config({"korvane"}));
  EXPECT_FALSE(app.plugin->current());
}

}  // namespace
}  // namespace kv_test
