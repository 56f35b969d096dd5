// Page calls through the GTK backend beside the bare engine's own fetch-to-scheme round trip,
// and process start to the first page loaded. Needs a display: run under `xvfb-run -a`.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <iostream>
#include <memory>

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
  void window_destroyed(const std::string&) override {}
  void menu_activated(const std::string&) override {}
  platform::acl::Access judge_call(std::string_view, std::string_view, std::string_view,
                                   const platform::acl::CallOrigin&) const override {
    return {};
  }
  void page_call(platform::PageCall call) override { call.resolve(platform::Json()); }
  void page_loaded(const std::string&) override { loaded_ = true; }

 private:
  platform::Context context_;
  std::unique_ptr<platform::Backend> backend_;
  std::shared_ptr<platform::NativeWindow> window_;
  bool loaded_ = false;
};

// `kBatch` sequential round trips of `call` (an expression awaiting one answer), timed by the
// page itself; each benchmark iteration reports the time of one round trip.
void round_trips(benchmark::State& state, WebKitWebView* view, const std::string& call) {
  std::string body = "const t0 = performance.now();\nfor (let i = 0; i < " +
                     std::to_string(kBatch) + "; ++i) { " + call +
                     "; }\nreturn performance.now() - t0;";
  for (auto _ : state) {
    auto elapsed_ms = kvtest::run_js(view, body);
    if (!elapsed_ms) {
      state.SkipWithError(elapsed_ms.error().c_str());
      return;
    }
    state.SetIterationTime(elapsed_ms->get<double>() / 1000.0 / kBatch);
  }
}

void BM_PageCallRoundTrip(benchmark::State& state) {
  static ShellWorld world;
  round_trips(state, world.view(), "await __KORVANE_INTERNALS__.invoke('ping', {i})");
}
BENCHMARK(BM_PageCallRoundTrip)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(25);

void BM_EngineFloorRoundTrip(benchmark::State& state) {
  static EngineFloor floor;
  static bool loaded = kvtest::spin_until([] { return !webkit_web_view_is_loading(floor.view()); });
  if (!loaded) return state.SkipWithError("the floor page did not load");
  round_trips(state, floor.view(),
              "await (await fetch('floor://call/ping', {method: 'POST', headers: "
              "{'Content-Type': 'application/json'}, body: JSON.stringify({i})})).json()");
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
