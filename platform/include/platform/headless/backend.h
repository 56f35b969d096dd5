#pragma once
// A backend without a display, for tests: windows are records of their state and of the
// requests they received; the event loop is a queue that the test pumps.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend.h"

namespace platform::headless {

struct WindowState {
  bool visible = true;
  bool minimized = false;
  bool focused = false;
  bool devtools_open = false;
  bool closed = false;
  bool maximized = false;
  bool fullscreen = false;
  bool always_on_top = false;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorated = true;
  std::string url;
  std::string title;
  std::string theme = "light";
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  const Menu* menu = nullptr;
};

// The one monitor of the headless display.
inline constexpr PhysicalRect kHeadlessScreen{{0, 0}, {1920, 1080}};

class HeadlessWindow : public NativeWindow {
 public:
  HeadlessWindow(class HeadlessBackend& backend, const WindowConfig& config);

  const std::string& label() const override { return label_; }
  bool is_minimized() override;
  void unminimize() override;
  void show() override;
  void set_focus() override;
  void close() override;
  void navigate(const Url& url) override;
  void open_devtools() override;
  void close_devtools() override;
  bool is_devtools_open() override;
  void eval_script(const std::string& script) override;
  void set_menu(const Menu* menu) override;
  std::string url() override;
  Result<bool> flag(WindowFlag flag) override;
  Result<PhysicalRect> frame(WindowFrame frame) override;
  Result<PhysicalRect> webview_frame() override;
  Result<double> scale_factor() override { return 1.0; }
  Result<std::string> title() override;
  Result<std::string> theme() override;
  Result<std::vector<MonitorInfo>> monitors() override;
  Result<PhysicalPosition> cursor_position() override { return PhysicalPosition{}; }
  Result<void> set_maximized(bool maximized) override;

  // Test side (any thread).
  WindowState state() const;
  void set_minimized(bool minimized);
  // Requests in the order received: "show", "navigate <url>", ...
  std::vector<std::string> requests() const;
  std::vector<std::string> scripts() const;

 private:
  void record(std::string request);

  HeadlessBackend& backend_;
  std::string label_;
  mutable std::mutex mutex_;
  WindowState state_;
  std::vector<std::string> requests_;
  std::vector<std::string> scripts_;
};

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend();

  void attach(BackendHost& host) override { host_ = &host; }
  void post(std::function<void()> fn) override;
  bool is_main_thread() const override { return std::this_thread::get_id() == main_; }
  int run(std::function<void()> on_ready) override;
  void quit(int code) override;
  Result<std::shared_ptr<NativeWindow>> create_window(const WindowConfig& config) override;

  // Test side. The thread that created the backend is its main thread.
  // Runs queued work until the queue is empty; returns how many items ran.
  size_t pump();
  // Pumps until `done()` holds or `timeout` passes; true when it held.
  bool pump_until(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10));
  std::shared_ptr<HeadlessWindow> window(std::string_view label) const;  // newest of that label
  std::vector<std::shared_ptr<HeadlessWindow>> created() const;
  // Makes the next window creations fail with `message` (empty: succeed again).
  void fail_window_creation(std::string message);
  // Sends a page call as if the page in `window` made it; the answer arrives on pump().
  std::future<std::expected<CallAnswer, std::string>> call(std::string window, std::string command,
                                                           CallPayload payload,
                                                           acl::CallOrigin origin);
  std::optional<int> exit_code() const;
  BackendHost& host() { return *host_; }

 private:
  friend class HeadlessWindow;
  BackendHost* host_ = nullptr;
  std::thread::id main_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::shared_ptr<HeadlessWindow>> created_;
  std::string creation_error_;
  std::optional<int> exit_code_;
};

}  // namespace platform::headless
