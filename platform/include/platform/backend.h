#pragma once
// The interface between the backend-neutral core and a windowing backend (GTK, headless).
// Every NativeWindow and Backend member but post() and is_main_thread() runs on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/context.h"
#include "platform/error.h"
#include "platform/menu.h"
#include "platform/page_call.h"
#include "platform/url.h"
#include "platform/window_config.h"

namespace platform {

// Window geometry in physical pixels; positions are screen coordinates.
struct PhysicalPosition {
  int32_t x = 0;
  int32_t y = 0;
};
struct PhysicalSize {
  uint32_t width = 0;
  uint32_t height = 0;
};
struct PhysicalRect {
  PhysicalPosition position;
  PhysicalSize size;
};

struct MonitorInfo {
  std::optional<std::string> name;
  PhysicalRect bounds;
  PhysicalRect work_area;
  double scale_factor = 1.0;
  bool primary = false;
};

enum class WindowFlag {
  AlwaysOnTop,
  Closable,
  Decorated,
  Enabled,
  Focused,
  Fullscreen,
  Maximizable,
  Maximized,
  Minimizable,
  Resizable,
  Visible,
};

// Inner: the client area; outer: the window with its decorations.
enum class WindowFrame { Inner, Outer };

class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  virtual const std::string& label() const = 0;
  virtual bool is_minimized() = 0;
  virtual void unminimize() = 0;
  virtual void show() = 0;
  virtual void set_focus() = 0;
  // Asks the window to close, as if the user closed it.
  virtual void close() = 0;
  virtual void navigate(const Url& url) = 0;
  virtual void open_devtools() = 0;
  virtual void close_devtools() = 0;
  virtual bool is_devtools_open() = 0;
  // Runs script in the top-level frame of the window's web view.
  virtual void eval_script(const std::string& script) = 0;
  virtual void set_menu(const Menu* menu) = 0;
  // The address the web view shows now.
  virtual std::string url() = 0;

  // Queries for page commands; a backend that cannot answer one says so.
  virtual Result<bool> flag(WindowFlag) { return fail("not supported"); }
  virtual Result<PhysicalRect> frame(WindowFrame) { return fail("not supported"); }
  // The web view's area, its position relative to the window's client area.
  virtual Result<PhysicalRect> webview_frame() { return fail("not supported"); }
  virtual Result<double> scale_factor() { return fail("not supported"); }
  virtual Result<std::string> title() { return fail("not supported"); }
  // "light" or "dark".
  virtual Result<std::string> theme() { return fail("not supported"); }
  // Every monitor of the window's display, the primary one marked.
  virtual Result<std::vector<MonitorInfo>> monitors() { return fail("not supported"); }
  // The pointer's position in screen coordinates.
  virtual Result<PhysicalPosition> cursor_position() { return fail("not supported"); }
  virtual Result<void> set_maximized(bool) { return fail("not supported"); }
};

// What the core offers a backend.
class BackendHost {
 public:
  virtual ~BackendHost() = default;
  virtual const Context& context() const = 0;
  // The facilities' page settings by facility name, for the page scripts.
  virtual const Json& page_settings() const = 0;
  virtual void window_destroyed(const std::string& label) = 0;
  virtual void menu_activated(const std::string& id) = 0;
  // Judges a page call by its head alone, before its body is read: the entries that admit
  // it, or the refusal text. page_call() judges every call itself as well.
  virtual acl::Access judge_call(std::string_view command, std::string_view window,
                                 std::string_view webview, const acl::CallOrigin& origin) const = 0;
  virtual void page_call(PageCall call) = 0;
  // A new document started in the top-level frame of a web view.
  virtual void page_loaded(const std::string& webview_label) = 0;
  // A page opened a window of its own (a pop-up); the host keeps it from now on.
  virtual void window_opened(std::shared_ptr<NativeWindow> window) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual void attach(BackendHost& host) = 0;
  // Queues `fn` for the main thread. If the loop ends first, `fn` is destroyed unrun.
  virtual void post(std::function<void()> fn) = 0;
  virtual bool is_main_thread() const = 0;
  // Runs the event loop; `on_ready` runs on the main thread once the loop is ready.
  // Returns the exit code given to quit().
  virtual int run(std::function<void()> on_ready) = 0;
  virtual void quit(int code) = 0;
  virtual Result<std::shared_ptr<NativeWindow>> create_window(const WindowConfig& config) = 0;
};

}  // namespace platform
