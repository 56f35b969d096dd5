/*
 * Builds the headless application the shell tests drive: a deep-link plugin set up for the
 * "korvane" scheme, a managed CurrentUrl, and, if asked, a declared "main" window on the remote
 * address. open_window adds more windows on that address, and requests_since reads back what the
 * backend recorded for one window. The app is kept alive until exit before it is returned.
 */
#include "shell_app.h"

#include <gtest/gtest.h>

namespace kv_test {

namespace {

platform::WindowConfig remote_window(const std::string& label) {
  platform::WindowConfig config;
  config.label = label;
  config.url = platform::ExternalUrl{platform::Url::parse(kv_desktop_lib::REMOTE_URL).value()};
  config.title = "Korvane";
  config.width = 1024;
  config.height = 768;
  return config;
}

}  // namespace

ShellApp make_shell_app(bool declare_main) {
  platform::Builder builder;
  builder.plugin(std::make_unique<platform::DeepLinkPlugin>());
  builder.manage(kv_desktop_lib::CurrentUrl{});
  std::vector<platform::WindowConfig> windows;
  if (declare_main) windows.push_back(remote_window("main"));
  auto context = make_context(std::move(windows));
  context.config.identifier = "example.korvane.desktop";
  context.config.plugins.emplace("deep-link",
                                 platform::Json{{"desktop", {{"schemes", {"korvane"}}}}});
  ShellApp shell{build_headless(std::move(builder), std::move(context))};
  keep_until_exit(shell.app());
  return shell;
}

void open_window(const platform::AppHandle& app, const std::string& label) {
  auto window = platform::WindowBuilder(app, remote_window(label)).build();
  ASSERT_TRUE(window) << window.error().message;
}

std::vector<std::string> requests_since(const ShellApp& shell, const std::string& label,
                                        size_t from) {
  auto window = shell.backend().window(label);
  // A label the backend does not know gives an empty list, the same as a window with no requests.
  if (!window) return {};
  auto requests = window->requests();
  // Clamping `from` to the size keeps the iterator in range: with 3 requests, from = 5 returns
  // none and from = 1 returns the last two.
  return {requests.begin() + static_cast<std::ptrdiff_t>(std::min(from, requests.size())),
          requests.end()};
}

}  // namespace kv_test
