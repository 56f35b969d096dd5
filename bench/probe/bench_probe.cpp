// Probe latency against a local server, beside the curl command line on the same server
// (their ratio is the figure), and the cost of a set_current_url call.

#include <benchmark/benchmark.h>

#include <asio/co_spawn.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_future.hpp>

#include <string>

#include "headless_app.h"
#include "probe_server.h"

namespace {

probe_fixture::ProbeServer& server() {
  static probe_fixture::ProbeServer instance;
  return instance;
}

void BM_CheckUrl(benchmark::State& state) {
  asio::thread_pool pool(2);
  const std::string url = server().url("/status/200");
  for (auto _ : state) {
    bool up = asio::co_spawn(pool, kv_desktop_lib::check_url(url), asio::use_future).get();
    if (!up) state.SkipWithError("the probe failed");
  }
}
BENCHMARK(BM_CheckUrl)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole run of the program, and as "transfer_ms" curl's own measure of the exchange.
void BM_CurlCommandLine(benchmark::State& state) {
  const std::string url = server().url("/status/200");
  double transfer_seconds = 0;
  for (auto _ : state) {
    std::string report = probe_fixture::run_program(
        {"curl", "-s", "-o", "/dev/null", "-w", "%{http_code} %{time_total}", "-H",
         "cache-control: no-cache", "--max-redirs", "4", "-L", "-m", "2", url});
    if (!report.starts_with("200 ")) state.SkipWithError("curl failed");
    transfer_seconds += std::stod(report.substr(4));
  }
  state.counters["transfer_ms"] =
      benchmark::Counter(transfer_seconds * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CurlCommandLine)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SetCurrentUrlCall(benchmark::State& state) {
  probe_fixture::HeadlessApp app;
  const platform::Json args = {{"url", "https://desk.korvane.example/projects/42/board"}};
  benchmark::IterationCount answered = 0;
  for (auto _ : state) {
    platform::PageCall call("set_current_url", args, "main", "main",
                            platform::acl::CallOrigin{true, ""}, [&](auto) { ++answered; });
    kv_desktop_lib::invoke_handler(app.app(), call);
  }
  if (answered != state.iterations()) state.SkipWithError("a call went unanswered");
}
BENCHMARK(BM_SetCurrentUrlCall);

}  // namespace

BENCHMARK_MAIN();
