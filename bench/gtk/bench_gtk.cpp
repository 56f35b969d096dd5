// Page calls through the GTK backend beside the bare engine's own fetch-to-scheme round trip,
// and process start to the first page loaded. Needs a display: run under `xvfb-run -a`.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <expected>
#include <iostream>
#include <memory>
#include <vector>

#include "engine_floor.h"
#include "page_driver.h"
#include "platform/gtk/backend.h"

extern char** environ;

namespace kvbench {
namespace {

constexpr int kBatch = 200;

// The GTK backend with one window on an app page; every call is answered with null.
class ShellWorld : public platform::BackendHost {
 public:
  ShellWorld() : backend_(platform::gtk::make_backend()) {
    context_.assets = std::make_unique<kvtest::MapAssets>(
        std::map<std::string, std::string>{{"/index.html", "<!doctype html><title>bench</title>"}});
    backend_->attach(*this);
    platform::WindowConfig config;
    config.url = platform::AppPage{"index.html"};
    window_ = *backend_->create_window(config);
    kvtest::spin_until([&] { return loaded_ && !webkit_web_view_is_loading(view()); });
  }
  WebKitWebView* view() const { return platform::gtk::web_view_of(*window_); }

  const platform::Context& context() const override { return context_; }
  const platform::Json& page_settings() const override { return page_settings_; }
  void window_destroyed(const std::string&) override {}
  void menu_activated(const std::string&) override {}
  platform::acl::Access judge_call(std::string_view, std::string_view, std::string_view,
                                   const platform::acl::CallOrigin&) const override {
    return {};
  }
  void page_call(platform::PageCall call) override { call.resolve(platform::Json()); }
  void page_loaded(const std::string&) override { loaded_ = true; }
  void window_opened(std::shared_ptr<platform::NativeWindow> window) override {
    popups_.push_back(std::move(window));
  }

 private:
  platform::Context context_;
  platform::Json page_settings_ = platform::Json::object();
  std::unique_ptr<platform::Backend> backend_;
  std::shared_ptr<platform::NativeWindow> window_;
  std::vector<std::shared_ptr<platform::NativeWindow>> popups_;
  bool loaded_ = false;
};

ShellWorld& shell_world() {
  static ShellWorld world;
  return world;
}

// The bare engine once its page has loaded, or null.
EngineFloor* engine_floor() {
  static EngineFloor floor;
  static bool loaded = kvtest::spin_until([] { return !webkit_web_view_is_loading(floor.view()); });
  return loaded ? &floor : nullptr;
}

std::string fetch_call(const std::string& url) {
  return "await (await fetch('" + url +
         "', {method: 'POST', headers: {'Content-Type': 'application/json'}, body: "
         "JSON.stringify({i})})).json()";
}

// Milliseconds for `kBatch` sequential round trips of `call` (an expression awaiting one
// answer), timed by the page itself.
std::expected<double, std::string> batch_ms(WebKitWebView* view, const std::string& call) {
  auto elapsed = kvtest::run_js(view, "const t0 = performance.now();\nfor (let i = 0; i < " +
                                          std::to_string(kBatch) + "; ++i) { " + call +
                                          "; }\nreturn performance.now() - t0;");
  if (!elapsed) return std::unexpected(elapsed.error());
  return elapsed->get<double>();
}

// Each iteration reports the time of one round trip of `call` in the shell's page. With
// `beside_floor`, every batch is followed by one of the bare engine, so that both meet the
// same machine, and the counter `per_floor` is the ratio of their times.
void round_trips(benchmark::State& state, WebKitWebView* view, const std::string& call,
                 bool beside_floor) {
  EngineFloor* floor = engine_floor();
  if (!floor) return state.SkipWithError("the floor page did not load");
  double total_ms = 0;
  double floor_ms = 0;
  for (auto _ : state) {
    auto elapsed = batch_ms(view, call);
    auto bare = beside_floor ? batch_ms(floor->view(), fetch_call("floor://call/ping")) : 0.0;
    if (!elapsed || !bare) return state.SkipWithError("a round trip failed");
    total_ms += *elapsed;
    floor_ms += *bare;
    state.SetIterationTime(*elapsed / 1000.0 / kBatch);
  }
  if (beside_floor) state.counters["per_floor"] = total_ms / floor_ms;
}

void BM_PageCallRoundTrip(benchmark::State& state) {
  round_trips(state, shell_world().view(), "await __KORVANE_INTERNALS__.invoke('ping', {i})", true);
}
BENCHMARK(BM_PageCallRoundTrip)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(25);

// The same call fetched from the page's own world, without the hand-over to the program's.
void BM_PageWorldFetchRoundTrip(benchmark::State& state) {
  round_trips(state, shell_world().view(), fetch_call("ipc://localhost/ping"), true);
}
BENCHMARK(BM_PageWorldFetchRoundTrip)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(25);

void BM_EngineFloorRoundTrip(benchmark::State& state) {
  EngineFloor* floor = engine_floor();
  if (!floor) return state.SkipWithError("the floor page did not load");
  round_trips(state, floor->view(), fetch_call("floor://call/ping"), false);
}
BENCHMARK(BM_EngineFloorRoundTrip)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(25);

// Process start until the first page has loaded and said so (the probe then exits).
void BM_ProcessStartToFirstPage(benchmark::State& state) {
  char* argv[] = {const_cast<char*>(GTK_START_PROBE), nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, GTK_START_PROBE, nullptr, nullptr, argv, environ) != 0) {
      return state.SkipWithError("cannot start the probe");
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      return state.SkipWithError("the probe failed");
    }
  }
}
BENCHMARK(BM_ProcessStartToFirstPage)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
}  // namespace kvbench

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY")) {
    std::cerr << "bench_gtk needs a display; run it under xvfb-run -a" << std::endl;
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
