// Runs the web-platform-tests URL data (urltestdata, toascii, percent-encoding) through Url.
#include <gtest/gtest.h>

#include <unicode/uvernum.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "platform/url.h"

namespace {

using nlohmann::json;
using platform::Url;

json load(const std::string& name) {
  std::ifstream file(std::string(WPT_DIR) + "/" + name);
  EXPECT_TRUE(file.good()) << "cannot open " << name;
  return json::parse(file);
}

// The cases of a data file, without the comment strings between them.
std::vector<json> cases(const std::string& name) {
  std::vector<json> out;
  for (const json& entry : load(name)) {
    // The data files put plain strings between the case objects; only objects are kept.
    if (entry.is_object()) out.push_back(entry);
  }
  return out;
}

// An absent or null base means a plain parse; a base that fails gives its error back, so a case
// expecting failure still counts it.
std::expected<Url, platform::UrlError> parse_with_base(const json& test) {
  if (!test.contains("base") || test["base"].is_null()) {
    return Url::parse(test["input"].get<std::string>());
  }
  const auto base = Url::parse(test["base"].get<std::string>());
  if (!base) return std::unexpected(base.error());
  return Url::parse(test["input"].get<std::string>(), &*base);
}

bool is_printable(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    // Rejects control bytes and any byte at or above 0x7F, whether char is signed or not, so only
    // visible ASCII text passes.
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

std::string describe(const json& test) {
  return "input " + test["input"].dump() + " base " + test.value("base", json()).dump();
}

TEST(UrlWpt, UrlTestData) {
  int passed = 0;
  const auto tests = cases("urltestdata.json");
  for (const json& test : tests) {
    SCOPED_TRACE(describe(test));
    const auto url = parse_with_base(test);
    if (test.value("failure", false)) {
      EXPECT_FALSE(url.has_value()) << "parsed as " << url->href();
      // A wrongly parsed URL has no error to inspect, so the case stops here; passed counts only
      // rejections with a printable reason.
      if (url) continue;
      EXPECT_TRUE(is_printable(url.error().message)) << url.error().message;
      ++passed;
      continue;
    }
    if (!url) {
      ADD_FAILURE() << "failed: " << url.error().message;
      continue;
    }
    const std::pair<const char*, std::string> fields[] = {
        {"href", url->href()},         {"protocol", url->protocol()}, {"username", url->username()},
        {"password", url->password()}, {"host", url->host()},         {"hostname", url->hostname()},
        {"port", url->port()},         {"pathname", url->pathname()}, {"search", url->search()},
        {"hash", url->hash()},         {"origin", url->origin()},
    };
    // The serialised href must parse back to itself.
    const auto reparsed = Url::parse(url->href());
    EXPECT_TRUE(reparsed && reparsed->href() == url->href()) << "href does not parse to itself";
    bool all_equal = true;
    for (const auto& [name, actual] : fields) {
      // Only the fields a case lists are compared; passed counts cases where every listed field
      // matched.
      if (!test.contains(name)) continue;
      EXPECT_EQ(actual, test[name].get<std::string>()) << name;
      all_equal = all_equal && actual == test[name].get<std::string>();
    }
    passed += all_equal ? 1 : 0;
  }
  // The tally is only printed; any mismatch has already failed the test through the EXPECTs.
  std::cout << "urltestdata.json: " << passed << " of " << tests.size() << " passed\n";
}

// Cases that need the IDNA mapping table of Unicode 15.1 or 16.0 (ICU 74 and 76). ICU 72, the
// one Debian 12 has, maps these with the Unicode 15.0 table: U+180E and U+206B are not yet
// ignored, U+04C0, U+2F868 and U+2183 are still disallowed, and U+1E9E still maps to "ss".
bool needs_newer_idna_table(const std::string& input) {
  static const std::set<std::string> kInputs = {
      "look\u180Eout.net", "look\u206Bout.net", "\u04C0.com",     "\U0002F868.com",
      "\u2183.com",        "\u1E9E.com",        "\u1E9E.foo.com",
  };
  // Skipped only when ICU is older than 76 and the input is one of the listed ones.
  return U_ICU_VERSION_MAJOR_NUM < 76 && kInputs.contains(input);
}

TEST(UrlWpt, ToAscii) {
  int passed = 0;
  int skipped = 0;
  const auto tests = cases("toascii.json");
  for (const json& test : tests) {
    const auto input = test["input"].get<std::string>();
    if (needs_newer_idna_table(input)) {
      ++skipped;
      continue;
    }
    SCOPED_TRACE("input " + test["input"].dump());
    const auto url = Url::parse("https://" + input + "/x");
    const auto base = Url::parse("https://x/x");
    ASSERT_TRUE(base);
    auto changed = *base;
    const bool host_set = changed.set_host(input);
    if (test["output"].is_null()) {
      EXPECT_FALSE(url.has_value()) << "parsed as " << url->href();
      EXPECT_FALSE(host_set);
      EXPECT_EQ(changed.href(), "https://x/x");
      passed += !url.has_value() && !host_set ? 1 : 0;
      continue;
    }
    const auto expected = test["output"].get<std::string>();
    if (!url) {
      ADD_FAILURE() << "failed: " << url.error().message;
      continue;
    }
    EXPECT_EQ(url->host(), expected);
    EXPECT_EQ(url->hostname(), expected);
    EXPECT_EQ(url->pathname(), "/x");
    EXPECT_EQ(url->href(), "https://" + expected + "/x");
    EXPECT_TRUE(host_set);
    EXPECT_EQ(changed.host(), expected);
    passed += url->host() == expected && changed.host() == expected ? 1 : 0;
  }
  std::cout << "toascii.json: " << passed << " of " << tests.size() << " passed, " << skipped
            << " skipped for ICU " << U_ICU_VERSION << "\n";
}

TEST(UrlWpt, PercentEncodingUtf8) {
  for (const json& test : cases("percent-encoding.json")) {
    const auto input = test["input"].get<std::string>();
    const auto expected = test["output"]["utf-8"].get<std::string>();
    SCOPED_TRACE("input " + test["input"].dump());
    // The input goes into both query and fragment, but only the query is compared with the data
    // file's UTF-8 output.
    const auto url = Url::parse("https://doesnotmatter.invalid/?" + input + "#" + input);
    ASSERT_TRUE(url.has_value()) << url.error().message;
    EXPECT_EQ(url->search(), "?" + expected);
  }
}

}  // namespace
