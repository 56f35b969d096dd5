/*
 * Window reactions to a second launch, an opened URL and the logout event, each working on the
 * application's current windows and ignoring the results of window calls.
 */
#include "lib.h"

namespace kv_desktop_lib {

using platform::AppHandle;

void handle_second_instance(const AppHandle& app, std::vector<std::string> args,
                            std::string /*cwd*/) {
  if (auto* deep_link = app.plugin<platform::DeepLinkPlugin>()) {
    // Skipped when the deep link facility is not registered.
    deep_link->handle_cli_arguments(args);
  }
  auto windows = app.windows();
  if (!windows.empty()) {
    const platform::Window& first = windows.begin()->second;
    (void)first.show();
    (void)first.unminimize();
    (void)first.set_focus();
  }
  (void)app.emit("single-instance", platform::Json(args));
}

void handle_open_url(const AppHandle& app, const platform::OpenUrlEvent& /*event*/) {
  auto windows = app.windows();
  if (windows.empty()) return;
  // The first window in the collection's order stays open, and every later one is closed.
  auto kept = windows.begin();
  for (auto other = std::next(kept); other != windows.end(); ++other) (void)other->second.close();
  (void)kept->second.show();
  (void)kept->second.set_focus();
}

void handle_logout(const AppHandle& app, const platform::Event& /*event*/) {
  std::vector<std::string> labels;
  // Labels are gathered first, then each window is looked up again, so one that is already gone is
  // skipped.
  for (const auto& [label, window] : app.windows()) labels.push_back(label);
  for (const auto& label : labels) {
    if (label == "main") continue;
    if (auto window = app.get_window(label)) (void)window->close();
  }
  // The main window, if it exists, is brought forward after the others are closed.
  if (auto main = app.get_window("main")) {
    (void)main->show();
    (void)main->set_focus();
  }
}

}  // namespace kv_desktop_lib
