#pragma once
// Korvane Desktop: the desktop shell.

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app.h"
#include "platform/facilities/deep_link.h"
#include "platform/menu.h"
#include "settings.h"

namespace kv_desktop_lib {

// The last address a page reported, or the one the start-up task stored. Its lock is
// poisoned when an exception leaves while it is held, and stays poisoned.
class CurrentUrl {
 public:
  CurrentUrl() = default;
  CurrentUrl(CurrentUrl&& other) noexcept;

  // A copy of the text; none when absent or when the lock is poisoned.
  std::optional<std::string> read();
  // Replaces the text, unless the lock is poisoned (then the text is dropped).
  void write(std::string text);
  bool poisoned();

  // Runs `fn` on the value under the lock; false when poisoned (fn not run).
  // An exception from `fn` poisons the lock and goes on.
  template <class F>
  bool with_value(F&& fn) {
    std::lock_guard lock(mutex_);
    if (poisoned_) return false;
    try {
      fn(value_);
    } catch (...) {
      poisoned_ = true;
      throw;
    }
    return true;
  }

 private:
  std::mutex mutex_;
  bool poisoned_ = false;
  std::optional<std::string> value_;
};

// The program's entry: assembles the application and runs it.
void run();
// The application as run() assembles it: facilities, state, setup hook, dispatcher.
platform::Builder make_builder();

// The setup hook: menu, handlers, scheme registration, window "main", start-up task.
platform::Result<void> setup_app(platform::AppHandle& app);

// The menu bar: Edit, View, Window, Help.
platform::Result<platform::Menu> build_menu();
void handle_menu_event(const platform::AppHandle& app, const platform::MenuEvent& event);

// The reachability probe: true when a GET answers with a status from 200 to 399.
platform::Task<bool> check_url(std::string url);
// The start-up task: offline page first, then the remote application once it answers.
platform::Task<void> open_remote_when_online(platform::Window main, platform::AppHandle app);
// The reload task and its starter.
platform::Task<void> reload_or_offline(platform::AppHandle app, std::string fallback);
void spawn_reload(const platform::AppHandle& app, std::string_view fallback);

// The page command and the dispatcher that knows it.
void set_current_url(CurrentUrl& state, std::string url);
bool invoke_handler(const platform::AppHandle& app, platform::PageCall& call);

// Window handlers for a second launch, deep links and "logout-happened".
void handle_second_instance(const platform::AppHandle& app, std::vector<std::string> args,
                            std::string cwd);
void handle_open_url(const platform::AppHandle& app, const platform::OpenUrlEvent& event);
void handle_logout(const platform::AppHandle& app, const platform::Event& event);

}  // namespace kv_desktop_lib
