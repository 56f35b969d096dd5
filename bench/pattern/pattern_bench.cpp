// Matching cost of URL patterns and globs, compiled once.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/glob.h"
#include "platform/url.h"
#include "platform/urlpattern.h"

namespace {

constexpr const char* kUrl = "https://desk.korvane.example/app/projects/42?tab=files#top";

// The pattern the shell checks every navigation against: no regex on this path.
void BM_UrlPatternTestWildcard(benchmark::State& state) {
  // Compiled once outside the loop, so only test() is timed. compile's result is dereferenced
  // unchecked, so the pattern must compile.
  const auto pattern = platform::UrlPattern::compile("https://desk.korvane.example/*");
  for (auto _ : state) benchmark::DoNotOptimize(pattern->test(kUrl));
}
BENCHMARK(BM_UrlPatternTestWildcard);

void BM_UrlPatternTestRejected(benchmark::State& state) {
  const auto pattern = platform::UrlPattern::compile("https://desk.korvane.example/*");
  // Same pattern with a URL on another host, timing a rejection.
  for (auto _ : state) benchmark::DoNotOptimize(pattern->test("https://evil.example/app"));
}
BENCHMARK(BM_UrlPatternTestRejected);

void BM_UrlPatternTestPort(benchmark::State& state) {
  // The wildcard sits in the port, which the test URL fills with 5173.
  const auto pattern = platform::UrlPattern::compile("http://localhost:*");
  for (auto _ : state) benchmark::DoNotOptimize(pattern->test("http://localhost:5173/x"));
}
BENCHMARK(BM_UrlPatternTestPort);

// The URL parse alone, which every test() of a string pays.
void BM_UrlParse(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(platform::Url::parse(kUrl));
}
BENCHMARK(BM_UrlParse);

void BM_UrlPatternTestNamedGroups(benchmark::State& state) {
  // The :id group carries its own expression \d+, unlike the wildcard patterns above; in kUrl the
  // groups line up with "projects" and "42".
  const auto pattern =
      platform::UrlPattern::compile("https://desk.korvane.example/app/:section/:id(\\d+)");
  for (auto _ : state) benchmark::DoNotOptimize(pattern->test(kUrl));
}
BENCHMARK(BM_UrlPatternTestNamedGroups);

void BM_UrlPatternExecNamedGroups(benchmark::State& state) {
  const auto pattern =
      platform::UrlPattern::compile("https://desk.korvane.example/app/:section/:id(\\d+)");
  // exec also returns the match with its groups. Compared with the test() benchmark above, on the
  // same pattern and URL, the difference is that cost.
  for (auto _ : state) benchmark::DoNotOptimize(pattern->exec(kUrl));
}
BENCHMARK(BM_UrlPatternExecNamedGroups);

void BM_UrlPatternCompile(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(platform::UrlPattern::compile("https://desk.korvane.example/*"));
  }
}
BENCHMARK(BM_UrlPatternCompile);

void BM_UrlPatternCompileWithRegex(benchmark::State& state) {
  for (auto _ : state) {
    // Compiled inside the loop, so each iteration pays for parsing the pattern and building the
    // expression for \d+.
    benchmark::DoNotOptimize(
        platform::UrlPattern::compile("https://desk.korvane.example/app/:section/:id(\\d+)"));
  }
}
BENCHMARK(BM_UrlPatternCompileWithRegex);

// A match that backtracks exponentially: it ends at the work limit, as no match.
void BM_UrlPatternBacktrackingLimit(benchmark::State& state) {
  const auto pattern =
      platform::UrlPattern::compile(platform::UrlPatternInit{.pathname = "/((?:a|aa)*)c"});
  // There are as many ways to split n letters a into "a" and "aa" pieces as the Fibonacci number
  // F(n+1); for 60 that is about 2.5 trillion. A search that tries them all before failing at 'b'
  // would not finish, hence the millisecond unit.
  const platform::UrlPatternInit input{.pathname = "/" + std::string(60, 'a') + "bc"};
  for (auto _ : state) benchmark::DoNotOptimize(pattern->test(input));
}
BENCHMARK(BM_UrlPatternBacktrackingLimit)->Unit(benchmark::kMillisecond);

void BM_GlobMatch(benchmark::State& state) {
  const auto glob = platform::Glob::compile("/home/*/.local/share/korvane/**/*.json");
  // Two folders (cache/v1) sit between korvane and the file name for ** to span, and one (user)
  // for the single *.
  const std::string path = "/home/user/.local/share/korvane/cache/v1/settings.json";
  for (auto _ : state) benchmark::DoNotOptimize(glob->matches(path));
}
BENCHMARK(BM_GlobMatch);

// Many stars and a near miss: linear in the text for each star, never exponential.
void BM_GlobManyStars(benchmark::State& state) {
  std::string pattern;
  // Twenty "*a" followed by "*b". A text of only 'a' never contains b, so every match fails, and
  // only after all the stars have been tried.
  for (int i = 0; i < 20; ++i) pattern += "*a";
  pattern += "*b";
  const auto glob = platform::Glob::compile(pattern);
  const std::string text(static_cast<size_t>(state.range(0)), 'a');
  for (auto _ : state) benchmark::DoNotOptimize(glob->matches(text));
  state.SetComplexityN(state.range(0));
}
// Range runs N over 64, 512 and 4096. Complexity fits the times against N, as set by
// SetComplexityN, to show how the cost grows with the text.
BENCHMARK(BM_GlobManyStars)->Range(64, 4096)->Complexity();

}  // namespace
