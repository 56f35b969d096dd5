// Process start until the offline page in window "main" has run its script: the moment its
// first probe reaches a local server. Needs a display (run under xvfb-run).
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

extern char** environ;

namespace {

// How long a spawned application has to reach the server before the run is reported as failed.
constexpr int kProbeTimeoutMs = 20000;

// A socket listening on 127.0.0.1 at a free port.
int listen_locally(int& port) {
  // The zeroed address has port 0, so the kernel picks a free port, which getsockname reads back
  // into port. On any failure the socket is closed, -1 is returned and port is left unchanged.
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 16) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    return -1;
  }
  port = ntohs(address.sin_port);
  return fd;
}

void BM_ProcessStartToOfflinePageScript(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display (run under xvfb-run)");
    return;
  }
  auto home = std::filesystem::temp_directory_path() / "kv-bench-pages";
  // The three XDG homes point into a temporary folder that spawned processes inherit through
  // environ. This keeps the application's data, cache and config apart from the user's, and the
  // folder is removed at the end.
  for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
    std::filesystem::create_directories(home / name);
    setenv(name, (home / name).c_str(), 1);
  }
  int port = 0;
  int server = listen_locally(port);
  if (server < 0) {
    state.SkipWithError("cannot listen on 127.0.0.1");
    return;
  }
  std::string remote = "http://127.0.0.1:" + std::to_string(port) + "/";
  // The local server's address is passed as the only argument, for the offline page to probe.
  char* argv[] = {const_cast<char*>(OFFLINE_PAGE_START), remote.data(), nullptr};
  for (auto _ : state) {
    pid_t pid;
    if (posix_spawn(&pid, OFFLINE_PAGE_START, nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start the application");
      break;
    }
    pollfd probe{server, POLLIN, 0};
    // Timing stops when a connection is pending (poll returns 1), which marks the page's script
    // reaching the server. Accepting, killing and reaping are then paused out of the measured
    // time.
    bool probed = poll(&probe, 1, kProbeTimeoutMs) == 1;
    state.PauseTiming();
    // The pending connection is accepted and closed to clear it, so the next iteration's poll
    // waits for a new probe instead of returning at once.
    if (probed) close(accept4(server, nullptr, nullptr, SOCK_CLOEXEC));
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    state.ResumeTiming();
    if (!probed) {
      state.SkipWithError("the offline page did not probe");
      break;
    }
  }
  close(server);
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_ProcessStartToOfflinePageScript)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
