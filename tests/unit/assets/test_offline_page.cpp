// What the embedded offline page shows: its style rules, its card (hidden until a probe
// fails) with the heading, the notice and the button.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets.h"

std::unique_ptr<platform::Assets> offline_assets();

namespace {

using Rules = std::map<std::string, std::map<std::string, std::string>>;

// Strips spaces and newlines from both ends only; tabs are kept. Text made only of spaces and
// newlines gives "".
std::string trimmed(std::string text) {
  auto first = text.find_first_not_of(" \n");
  auto last = text.find_last_not_of(" \n");
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// A missing page becomes "", which makes the checks below fail instead of dereferencing an empty
// optional.
std::string offline_page() {
  auto page = offline_assets()->get("/bootstrap.html");
  return page ? std::string(page->begin(), page->end()) : "";
}

// The rules of the page's one style element: selector -> property -> value.
Rules style_rules(const std::string& page) {
  // Only the first "<style>" and the first "</style>" count. If either is missing, the result is
  // empty.
  auto start = page.find("<style>");
  auto end = page.find("</style>");
  if (start == std::string::npos || end == std::string::npos) return {};
  // 7 is the length of "<style>", so the sheet starts right after the tag.
  std::string sheet = page.substr(start + 7, end - start - 7);
  Rules rules;
  for (size_t at = 0, open; (open = sheet.find('{', at)) != std::string::npos;) {
    auto close = sheet.find('}', open);
    // The selector is the trimmed text since the previous "}". A repeated selector therefore
    // merges into one entry, with later values winning.
    auto& declarations = rules[trimmed(sheet.substr(at, open - at))];
    std::string body = sheet.substr(open + 1, close - open - 1);
    for (size_t from = 0; from < body.size();) {
      // The last declaration may lack a semicolon, so the end of the body stands in for it.
      auto semicolon = std::min(body.find(';', from), body.size());
      std::string declaration = body.substr(from, semicolon - from);
      // Only the first colon splits a declaration, so a value containing its own colon stays
      // whole. Text with no colon is dropped.
      if (auto colon = declaration.find(':'); colon != std::string::npos) {
        declarations[trimmed(declaration.substr(0, colon))] =
            trimmed(declaration.substr(colon + 1));
      }
      from = semicolon + 1;
    }
    at = close + 1;
  }
  return rules;
}

TEST(OfflinePage, StyleRules) {
  // Compared as nested maps, so declaration order does not matter. Every selector, property and
  // value must still match exactly.
  const Rules expected = {
      {"body",
       {{"font", "14px/1.4 -apple-system, system-ui, sans-serif"},
        {"margin", "0"},
        {"display", "flex"},
        {"height", "100vh"},
        {"align-items", "center"},
        {"justify-content", "center"},
        {"background", "#111"},
        {"color", "#eee"}}},
      {".card",
       {{"padding", "18px 22px"},
        {"border-radius", "12px"},
        {"background", "#1b1b1b"},
        {"box-shadow", "0 8px 30px rgba(0,0,0,.35)"}}},
      {"button",
       {{"padding", "8px 12px"},
        {"border-radius", "8px"},
        {"border", "0"},
        {"background", "#2a2a2a"},
        {"color", "#fff"},
        {"cursor", "pointer"}}},
      {"button:hover", {{"background", "#3a3a3a"}}},
  };
  EXPECT_EQ(style_rules(offline_page()), expected);
}

TEST(OfflinePage, CardHiddenUntilAProbeFailsWithItsTextsAndButton) {
  const std::string page = offline_page();
  const std::string markup[] = {
      "<title>Korvane</title>",
      R"(<div id="offline" class="card" hidden>)",
      R"(<h3 style="margin:0 0 8px">Offline</h3>)",
      "<p style=\"margin:0 0 12px\">No Internet yet. We\u2019ll retry automatically.</p>",
      R"(<button id="retry">Try now</button>)",
      "</div>",
      "<script>",
  };
  // Each search starts after the end of the previous match, so the pieces must appear in this
  // order and must not overlap.
  size_t at = 0;
  for (const auto& piece : markup) {
    auto found = page.find(piece, at);
    ASSERT_NE(found, std::string::npos) << piece << " (in this order)";
    at = found + piece.size();
  }
}

}  // namespace
