#pragma once
// The application's own context on a headless backend, with the opener facility, its
// context windows created, and page calls made from local content.

#include <expected>
#include <memory>
#include <string>

#include "platform/app.h"
#include "platform/headless/backend.h"

namespace kv_test {

class CommandsApp {
 public:
  CommandsApp();

  // Calls `command` as the page in `window` and pumps until it is answered.
  std::expected<platform::Json, std::string> call(const std::string& window,
                                                  const std::string& command,
                                                  platform::Json args = platform::Json::object());
  // Opens a window as a page would (through create_webview_window), at an app page.
  void open_window(const std::string& label, platform::Json options = platform::Json::object());

  platform::headless::HeadlessBackend& backend() { return *backend_; }
  const platform::AppHandle& app() const { return *app_; }

 private:
  platform::headless::HeadlessBackend* backend_ = nullptr;
  std::optional<platform::AppHandle> app_;
};

}  // namespace kv_test
