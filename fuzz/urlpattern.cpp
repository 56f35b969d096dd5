// URL patterns from constructor strings and from dictionaries, tested and executed against
// URLs. test() and exec() agree, and no single match takes over 10 ms.
// Input lines: options ("i": ignore case), the pattern (a JSON object is a dictionary),
// the pattern's base (empty: none), then one input a line, each a URL with an optional
// base after a tab, or a JSON object.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "fuzz_input.h"
#include "platform/json.h"
#include "platform/urlpattern.h"

using kv_fuzz::check;
using platform::Json;
using platform::UrlPattern;
using platform::UrlPatternInit;

namespace {

constexpr auto kMatchLimit = std::chrono::milliseconds(10);
constexpr size_t kMaxInputs = 16;

// The dictionary in a JSON object; none when the text is not one.
std::optional<UrlPatternInit> init_of(std::string_view text) {
  if (!text.starts_with('{')) return std::nullopt;
  Json value = Json::parse(text, nullptr, false);
  if (!value.is_object()) return std::nullopt;
  UrlPatternInit init;
  auto field = [&](const char* key, std::optional<std::string>& into) {
    auto it = value.find(key);
    if (it != value.end() && it->is_string()) into = it->get<std::string>();
  };
  field("protocol", init.protocol);
  field("username", init.username);
  field("password", init.password);
  field("hostname", init.hostname);
  field("port", init.port);
  field("pathname", init.pathname);
  field("search", init.search);
  field("hash", init.hash);
  field("baseURL", init.base_url);
  return init;
}

std::optional<UrlPattern> compile(std::string_view options, std::string_view pattern,
                                  std::string_view base) {
  platform::UrlPatternOptions flags{options.find('i') != std::string_view::npos};
  auto compiled = [&] {
    if (auto init = init_of(pattern)) return UrlPattern::compile(*init, flags);
    if (base.empty()) return UrlPattern::compile(pattern, std::nullopt, flags);
    return UrlPattern::compile(pattern, base, flags);
  }();
  if (!compiled) return std::nullopt;
  return std::move(*compiled);
}

// Runs `match` and returns its result; a run over the limit is timed twice more, and a
// match that never comes in under it is a finding.
template <class Match>
auto timed(const char* what, Match&& match) {
  using Clock = std::chrono::steady_clock;
  auto fastest = Clock::duration::max();
  decltype(match()) result{};
  for (int attempt = 0; attempt < 3 && fastest > kMatchLimit; ++attempt) {
    auto start = Clock::now();
    result = match();
    fastest = std::min(fastest, Clock::now() - start);
  }
  if (fastest > kMatchLimit) {
    std::fprintf(stderr, "%s took %lld us\n", what,
                 static_cast<long long>(
                     std::chrono::duration_cast<std::chrono::microseconds>(fastest).count()));
    kv_fuzz::fail("a match takes over 10 ms");
  }
  return result;
}

void match(const UrlPattern& pattern, std::string_view line) {
  if (auto init = init_of(line)) {
    bool tested = timed("test", [&] { return pattern.test(*init); });
    bool executed = timed("exec", [&] { return pattern.exec(*init).has_value(); });
    check(tested == executed, "test and exec agree on a dictionary");
    return;
  }
  size_t tab = line.find('\t');
  std::string_view url = line.substr(0, tab);
  std::optional<std::string_view> base;
  if (tab != std::string_view::npos) base = line.substr(tab + 1);
  bool tested = timed("test", [&] { return pattern.test(url, base); });
  bool executed = timed("exec", [&] { return pattern.exec(url, base).has_value(); });
  check(tested == executed, "test and exec agree on a URL");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = kv_fuzz::split_lines(data, size, 4);
  auto pattern = compile(parts[0], parts[1], parts[2]);
  if (!pattern) return 0;
  std::string_view inputs = parts[3];
  for (size_t n = 0; n < kMaxInputs && !inputs.empty(); ++n) {
    size_t end = inputs.find('\n');
    match(*pattern, inputs.substr(0, end));
    inputs = end == std::string_view::npos ? std::string_view() : inputs.substr(end + 1);
  }
  return 0;
}
