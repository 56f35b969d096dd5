/*
 * Runs the two background jobs that steer window "main". The start-up job shows the offline page
 * until the remote address answers, then goes there and records it in CurrentUrl. The reload job
 * makes a single check and picks the page. Both first restore and show the window and wait 300 ms,
 * and both ignore window and parse errors.
 */
#include "tasks.h"

#include <chrono>

#include "platform/url.h"

namespace kv_desktop_lib {
namespace {

using namespace std::chrono_literals;

constexpr auto kFirstPause = 300ms;
constexpr auto kRetryPause = 3s;

// Restores `main` when it is minimized, then shows it; failures are ignored.
void restore_and_show(const platform::Window& main) {
  // is_minimized yields a result that can fail; only a success saying true leads to unminimize.
  if (auto minimized = main.is_minimized(); minimized && *minimized) (void)main.unminimize();
  (void)main.show();
}

// Sends `main` to `address` when it parses; failures are ignored.
void navigate(const platform::Window& main, std::string_view address) {
  if (auto url = platform::Url::parse(address)) (void)main.navigate(*url);
}

}  // namespace

platform::Task<void> open_remote_when_online(platform::Window window, platform::AppHandle app,
                                             std::string remote) {
  restore_and_show(window);
  co_await platform::sleep(kFirstPause);
  navigate(window, OFFLINE_PAGE_URL);
  // co_await stays out of conditions: GCC 12 miscompiles it there.
  while (true) {
    // If the server first answers on the third check, the window navigates after two 3-second
    // pauses.
    const bool reachable = co_await check_url(remote);
    if (reachable) break;
    co_await platform::sleep(kRetryPause);
  }
  navigate(window, remote);
  // navigate reads `remote` through a view, so the move must come after it; CurrentUrl is written
  // only once the address has answered.
  app.state<CurrentUrl>().write(std::move(remote));
}

platform::Task<void> open_remote_when_online(platform::Window main, platform::AppHandle app) {
  return open_remote_when_online(std::move(main), std::move(app), std::string(REMOTE_URL));
}

platform::Task<void> reload_or_offline(platform::AppHandle app, std::string fallback) {
  auto main = app.get_window("main");
  if (!main) co_return;
  restore_and_show(*main);
  co_await platform::sleep(kFirstPause);
  // Until the start-up job has recorded an address, the reload goes to `fallback`.
  std::string target = app.state<CurrentUrl>().read().value_or(std::move(fallback));
  const bool reachable = co_await check_url(target);
  navigate(*main, reachable ? std::string_view(target) : OFFLINE_PAGE_URL);
}

void spawn_reload(const platform::AppHandle& app, std::string_view fallback) {
  // The fallback is copied into a string so the task owns its text instead of viewing the caller's
  // storage after the caller returns.
  app.spawn(reload_or_offline(app, std::string(fallback)));
}

}  // namespace kv_desktop_lib
