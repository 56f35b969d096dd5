#pragma once
// Windows: cheap handles to top-level windows, each holding one web view of the same label.

#include <memory>
#include <string>

#include "platform/error.h"
#include "platform/url.h"
#include "platform/window_config.h"

namespace platform {

class AppHandle;
class NativeWindow;
struct WindowSlot;

// A request to a window runs on the main thread. From another thread it is posted and
// not awaited (the result says only whether it was sent), except the two questions,
// which wait for the main thread's answer. A request to a closed window fails quietly.
class Window {
 public:
  explicit Window(std::shared_ptr<WindowSlot> slot);

  const std::string& label() const;
  bool is_closed() const;

  Result<bool> is_minimized() const;
  Result<void> unminimize() const;
  Result<void> show() const;
  Result<void> set_focus() const;
  Result<void> close() const;
  Result<void> navigate(const Url& url) const;
  Result<void> open_devtools() const;
  Result<void> close_devtools() const;
  Result<bool> is_devtools_open() const;
  Result<void> eval(std::string script) const;

  // The backend's window, on the main thread only; null once closed.
  std::shared_ptr<NativeWindow> native() const;

 private:
  std::shared_ptr<WindowSlot> slot_;
};

class WindowBuilder {
 public:
  WindowBuilder(const AppHandle& app, std::string label, WindowUrl url);
  WindowBuilder(const AppHandle& app, WindowConfig config);

  WindowBuilder& title(std::string title);
  WindowBuilder& inner_size(double width, double height);

  // Creates the window (on the main thread; from another thread it waits for it).
  // Fails when a window of that label exists.
  Result<Window> build();

 private:
  std::shared_ptr<struct AppCore> app_;
  WindowConfig config_;
};

}  // namespace platform
