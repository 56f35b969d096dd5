// Deeply nested JSON from pages: the depth scanner and parser, and every command path that
// copies, writes or converts a payload refusing it before it recurses.
#include <gtest/gtest.h>

#include "commands_app.h"
#include "platform/json_bounds.h"

namespace {

using platform::Json;
using platform::kMaxJsonDepth;

std::string nested_text(size_t depth, std::string_view inner = "") {
  return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

// Arrays nested `depth` deep; parsing builds them without recursion.
Json nested(size_t depth) { return Json::parse(nested_text(depth)); }

TEST(JsonBounds, TextDepthCountsBracketsOutsideStrings) {
  struct Case {
    std::string text;
    bool too_deep;
  };
  const Case cases[] = {
      {nested_text(kMaxJsonDepth), false},
      {nested_text(kMaxJsonDepth + 1), true},
      {"{\"a\":" + nested_text(kMaxJsonDepth - 1) + "}", false},
      {"{\"a\":" + nested_text(kMaxJsonDepth) + "}", true},
      // Brackets in strings, escaped quotes included, do not nest.
      {"[\"" + std::string(500, '[') + "\"]", false},
      {"[\"\\\"" + std::string(500, '{') + "\"]", false},
      {"[\"\\\\\"" + nested_text(kMaxJsonDepth) + "]", true},
      // Siblings do not add up.
      {nested_text(100) + "," + nested_text(100), false},
      {std::string(1000, ']') + nested_text(kMaxJsonDepth), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::json_text_too_deep(c.text), c.too_deep) << c.text.substr(0, 40);
    if (auto tree = Json::parse(c.text, nullptr, false); !tree.is_discarded()) {
      EXPECT_EQ(platform::json_too_deep(tree), c.too_deep) << c.text.substr(0, 40);
    }
  }
}

TEST(JsonBounds, ParseRefusesDeepTextBeforeBuildingATree) {
  auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  auto deep = platform::parse_call_json(bytes(nested_text(400000)));
  ASSERT_FALSE(deep);
  EXPECT_EQ(deep.error(), platform::kJsonTooDeep);
  auto fine = platform::parse_call_json(bytes("{\"a\":" + nested_text(127, "1") + "}"));
  ASSERT_TRUE(fine) << fine.error();
  // Malformed text, and numbers that no double holds, are refused alike.
  for (const char* text : {"{\"a\":", "{\"a\":1e999}", "[-2000000015E8899874]"}) {
    auto broken = platform::parse_call_json(bytes(text));
    ASSERT_FALSE(broken) << text;
    EXPECT_TRUE(broken.error().starts_with("the call's body is no JSON: ")) << broken.error();
  }
}

// A page call's arguments count as the first level: `payload` may nest 127 deep.
TEST(JsonDepth, EveryCommandPathRefusesADeepPayload) {
  kv_test::CommandsApp app;
  struct Case {
    const char* name;
    const char* command;
    size_t wrapping;                 // the levels that the arguments add
    std::function<Json(Json)> args;  // the arguments around a nested value
  };
  const Case cases[] = {
      {"emit payload", "plugin:event|emit", 1,
       [](Json v) {
         Json a = {{"event", "e"}};
         a["payload"] = std::move(v);
         return a;
       }},
      {"emit_to payload", "plugin:event|emit_to", 1,
       [](Json v) {
         Json a = {{"event", "e"}, {"target", "main"}};
         a["payload"] = std::move(v);
         return a;
       }},
      {"listen target", "plugin:event|listen", 1,
       [](Json v) {
         Json a = {{"event", "e"}, {"handler", 1}, {"token", "t"}};
         a["target"] = std::move(v);
         return a;
       }},
      {"set_current_url", "set_current_url", 1,
       [](Json v) {
         Json a = {{"url", "https://example.com/"}};
         a["extra"] = std::move(v);
         return a;
       }},
      {"create_webview_window preventOverflow", "plugin:webview|create_webview_window", 2,
       [](Json v) {
         Json options = {{"label", "deep"}, {"url", "bootstrap.html"}};
         options["preventOverflow"] = std::move(v);
         Json a = Json::object();
         a["options"] = std::move(options);
         return a;
       }},
  };
  for (const auto& c : cases) {
    auto refused = app.call("main", c.command, c.args(nested(400000)));
    ASSERT_FALSE(refused) << c.name;
    EXPECT_EQ(refused.error(), platform::kJsonTooDeep) << c.name;
    auto over = app.call("main", c.command, c.args(nested(kMaxJsonDepth + 1 - c.wrapping)));
    ASSERT_FALSE(over) << c.name;
    EXPECT_EQ(over.error(), platform::kJsonTooDeep) << c.name;
    EXPECT_FALSE(app.app().get_window("deep").has_value()) << c.name;
    auto at_limit = app.call("main", c.command, c.args(nested(kMaxJsonDepth - c.wrapping)));
    if (!at_limit) {
      EXPECT_NE(at_limit.error(), platform::kJsonTooDeep) << c.name;
    }
  }
  // Within the limit the window description is taken whole.
  EXPECT_TRUE(app.app().get_window("deep").has_value());
}

}  // namespace
