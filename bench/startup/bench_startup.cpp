/*
 * Times building the application context in-process and, separately, spawning STARTUP_PROBE and
 * waiting for it to exit with status 0. Before the loop, the process benchmark sets XDG_DATA_HOME,
 * XDG_CONFIG_HOME and XDG_RUNTIME_DIR under a temporary folder, so every spawn inherits them
 * through environ. The folder is removed after the last run. A failed spawn, or a probe that exits
 * any other way, stops the benchmark with an error.
 */
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "platform/context.h"

extern char** environ;

namespace {

void BM_CreateApplicationContext(benchmark::State& state) {
  for (auto _ : state) {
    auto context = create_application_context();
    benchmark::DoNotOptimize(context);
  }
}
BENCHMARK(BM_CreateApplicationContext)->Unit(benchmark::kMicrosecond);

// Process start until the event loop runs, headless, in a private XDG home.
void BM_ProcessStartToEventLoop(benchmark::State& state) {
  auto home = std::filesystem::temp_directory_path() / "kv-bench-startup";
  std::filesystem::create_directories(home / "run");
  // The XDG base directory convention expects the runtime folder to be accessible to its owner
  // alone.
  std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
  char* argv[] = {const_cast<char*>(STARTUP_PROBE), nullptr};
  for (auto _ : state) {
    pid_t pid;
    if (posix_spawn(&pid, STARTUP_PROBE, nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start the probe");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the probe failed");
      break;
    }
  }
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_ProcessStartToEventLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
