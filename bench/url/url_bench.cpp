// Parsing speed of the URLs the shell sees on every navigation and page call.
#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

#include "platform/url.h"

namespace {

using platform::Url;

// Cycling four inputs: a bare origin, a path with query and fragment, a percent-encoded query, and
// a long file path.
constexpr std::array<std::string_view, 4> kTypical = {
    "https://desk.korvane.example/",
    "https://desk.korvane.example/app/projects/42/board?view=compact&sort=updated#card-17",
    "https://auth.korvane.example/oauth/"
    "authorize?client_id=desktop&redirect_uri=korvane%3A%2F%2Fcb",
    "https://cdn.korvane.example/static/js/main.3f2a9c1b.chunk.js",
};

void BM_ParseTypical(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state) {
    // i++ % 4 walks the array in turn, so for example the sixth iteration (i = 5) parses index 1.
    auto url = Url::parse(kTypical[i++ % kTypical.size()]);
    benchmark::DoNotOptimize(url);
  }
}
BENCHMARK(BM_ParseTypical);

void BM_ParseRelative(benchmark::State& state) {
  const auto base = Url::parse(kTypical[1]);
  for (auto _ : state) {
    // Resolved against kTypical[1]. The two ".." steps climb from /app/projects/42/ to /app/,
    // giving /app/settings/profile?tab=keys. base is dereferenced unchecked, so it must parse.
    auto url = Url::parse("../../settings/profile?tab=keys", &*base);
    benchmark::DoNotOptimize(url);
  }
}
BENCHMARK(BM_ParseRelative);

void BM_ParseInternationalHost(benchmark::State& state) {
  for (auto _ : state) {
    // The host holds non-ASCII UTF-8 bytes, so the parse includes converting the host.
    auto url = Url::parse(
        "https://b\xC3\xBC"
        "cher.example/katalog");
    benchmark::DoNotOptimize(url);
  }
}
BENCHMARK(BM_ParseInternationalHost);

void BM_OriginCheck(benchmark::State& state) {
  const auto app = Url::parse("https://desk.korvane.example/");
  for (auto _ : state) {
    // The page is parsed inside the loop, so the time covers a parse plus the comparison.
    // same_origin is reached only when that parse succeeds.
    const auto page = Url::parse(kTypical[1]);
    benchmark::DoNotOptimize(page && page->same_origin(*app));
  }
}
BENCHMARK(BM_OriginCheck);

void BM_OriginString(benchmark::State& state) {
  const auto page = Url::parse(kTypical[1]);
  for (auto _ : state) benchmark::DoNotOptimize(page->origin());
}
BENCHMARK(BM_OriginString);

}  // namespace
