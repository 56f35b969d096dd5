// Building the whole application context, and judging one page call.
#include <benchmark/benchmark.h>

#include "platform/context.h"

namespace {

// Each iteration builds a full context and drops it at the end of the loop body, so the time
// covers both construction and destruction. Passing the authority pointer to DoNotOptimize keeps
// the build from being optimised away.
void BM_CreateApplicationContext(benchmark::State& state) {
  for (auto _ : state) {
    auto context = create_application_context();
    benchmark::DoNotOptimize(context.authority.get());
  }
}
BENCHMARK(BM_CreateApplicationContext)->Unit(benchmark::kMicrosecond);

// The context is built once, on first use, in a function-local static. The judging benchmarks
// therefore time resolve_access alone, and the returned authority lives until the program exits.
const platform::acl::RuntimeAuthority& authority() {
  static const platform::Context context = create_application_context();
  return *context.authority;
}

void judge(benchmark::State& state, const char* key, const platform::acl::CallOrigin& origin,
           bool admitted) {
  const auto& acl = authority();
  // One untimed judgement first checks that the key and origin give the expected verdict (a value
  // when admitted, none when refused). A benchmark aimed at the wrong path then stops with an
  // error instead of reporting a time.
  if (acl.resolve_access(key, "main", "main", origin).has_value() != admitted) {
    state.SkipWithError("unexpected judgement");
    return;
  }
  for (auto _ : state) {
    auto access = acl.resolve_access(key, "main", "main", origin);
    benchmark::DoNotOptimize(access);
  }
}

void BM_AllowedRemoteCall(benchmark::State& state) {
  judge(state, "plugin:event|listen", {false, KORVANE_REMOTE_URL "app/board"}, true);
}
BENCHMARK(BM_AllowedRemoteCall);

void BM_AllowedLocalCall(benchmark::State& state) {
  judge(state, "plugin:app|version", {true, ""}, true);
}
BENCHMARK(BM_AllowedLocalCall);

void BM_RefusedCallWithoutKey(benchmark::State& state) {
  judge(state, "plugin:window|set_title", {false, KORVANE_REMOTE_URL "app/board"}, false);
}
BENCHMARK(BM_RefusedCallWithoutKey);

void BM_RefusedCallFromAnotherHost(benchmark::State& state) {
  // Same key as BM_AllowedRemoteCall, so the two runs differ only in the origin URL.
  judge(state, "plugin:event|listen", {false, "https://elsewhere.example/"}, false);
}
BENCHMARK(BM_RefusedCallFromAnotherHost);

void BM_AppCommand(benchmark::State& state) {
  // An application command rather than a plugin key, judged with the same page URL as the admitted
  // plugin call.
  judge(state, "set_current_url", {false, KORVANE_REMOTE_URL "app/board"}, true);
}
BENCHMARK(BM_AppCommand);

}  // namespace

BENCHMARK_MAIN();
