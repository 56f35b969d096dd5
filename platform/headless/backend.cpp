/*
 * Runs a window backend with no display: a single loop thread executes functions queued under a
 * mutex, and any thread may post to it. run calls on_ready, then pumps the queue until quit sets
 * an exit code, after which new posts are dropped. Windows are in-memory records whose state is
 * set from the description and changed by the window calls. Most calls are appended to a request
 * log, and evaluated scripts are kept as well, so that callers can read them back. call plays the
 * role of a page invoking a command and answers through a future once the loop has run it.
 */
#include "platform/headless/backend.h"

#include <variant>

#include "platform/app_url.h"

namespace platform::headless {

HeadlessBackend::HeadlessBackend() : main_(std::this_thread::get_id()) {}

void HeadlessBackend::post(std::function<void()> fn) {
  {
    std::lock_guard lock(mutex_);
    if (exit_code_) return;  // the loop has ended: the work is dropped unrun
    queue_.push_back(std::move(fn));
  }
  // Waiters are woken after the lock is released, so they can take it at once.
  wake_.notify_all();
}

// Each function runs outside the lock, so it may post more work, and that work also runs before
// pump returns.
size_t HeadlessBackend::pump() {
  size_t ran = 0;
  while (true) {
    std::function<void()> fn;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) return ran;
      fn = std::move(queue_.front());
      queue_.pop_front();
    }
    fn();
    ++ran;
  }
}

// Waking at least every 5 ms rechecks done even when nothing is posted; done is tested before the
// deadline, so a condition met at the last moment still counts.
bool HeadlessBackend::pump_until(const std::function<bool()>& done,
                                 std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    pump();
    if (done()) return true;
    std::unique_lock lock(mutex_);
    if (std::chrono::steady_clock::now() >= deadline) return false;
    wake_.wait_for(lock, std::chrono::milliseconds(5), [this] { return !queue_.empty(); });
  }
}

int HeadlessBackend::run(std::function<void()> on_ready) {
  on_ready();
  while (true) {
    // Work queued before quit, or by a task that calls quit, still runs here; only work that
    // arrives between this pump and the lock is cleared below.
    pump();
    std::unique_lock lock(mutex_);
    if (exit_code_) {
      queue_.clear();
      return *exit_code_;
    }
    // quit notifies this wait, so an idle loop exits without new work.
    wake_.wait(lock, [this] { return !queue_.empty() || exit_code_; });
  }
}

void HeadlessBackend::quit(int code) {
  {
    std::lock_guard lock(mutex_);
    // Only the first code counts: quit(1) followed by quit(2) exits with 1.
    if (!exit_code_) exit_code_ = code;
  }
  wake_.notify_all();
}

std::optional<int> HeadlessBackend::exit_code() const {
  std::lock_guard lock(mutex_);
  return exit_code_;
}

Result<std::shared_ptr<NativeWindow>> HeadlessBackend::create_window(const WindowConfig& config) {
  std::lock_guard lock(mutex_);
  // Once fail_window_creation has stored a non-empty message, each later creation fails with it
  // and no window is recorded.
  if (!creation_error_.empty()) return fail(creation_error_);
  auto window = std::make_shared<HeadlessWindow>(*this, config);
  created_.push_back(window);
  return window;
}

std::shared_ptr<HeadlessWindow> HeadlessBackend::window(std::string_view label) const {
  std::lock_guard lock(mutex_);
  // The search runs newest first, so with duplicate labels the most recently created window is
  // returned.
  for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
    if ((*it)->label() == label) return *it;
  }
  return nullptr;
}

std::vector<std::shared_ptr<HeadlessWindow>> HeadlessBackend::created() const {
  std::lock_guard lock(mutex_);
  return created_;
}

void HeadlessBackend::fail_window_creation(std::string message) {
  std::lock_guard lock(mutex_);
  creation_error_ = std::move(message);
}

std::future<std::expected<CallAnswer, std::string>> HeadlessBackend::call(std::string window,
                                                                          std::string command,
                                                                          CallPayload payload,
                                                                          acl::CallOrigin origin) {
  // If the task is dropped after quit, the promise is destroyed unset and the future reports a
  // broken promise.
  auto answer = std::make_shared<std::promise<std::expected<CallAnswer, std::string>>>();
  auto future = answer->get_future();
  post([this, window, command = std::move(command), payload = std::move(payload),
        origin = std::move(origin), answer]() mutable {
    // The window name serves as both the window label and the web view label.
    host_->page_call(PageCall(std::move(command), std::move(payload), window, window,
                              std::move(origin),
                              [answer](auto result) { answer->set_value(std::move(result)); }));
  });
  return future;
}

HeadlessWindow::HeadlessWindow(HeadlessBackend& backend, const WindowConfig& config)
    : backend_(backend), label_(config.label) {
  state_.visible = config.visible;
  // A new window never starts minimised; x and y default to 0 when unset.
  state_.minimized = false;
  state_.maximized = config.maximized;
  state_.fullscreen = config.fullscreen;
  state_.always_on_top = config.always_on_top;
  state_.resizable = config.resizable;
  state_.maximizable = config.maximizable;
  state_.minimizable = config.minimizable;
  state_.closable = config.closable;
  state_.decorated = config.decorations;
  state_.title = config.title;
  if (config.theme) state_.theme = *config.theme;
  state_.x = config.x.value_or(0);
  state_.y = config.y.value_or(0);
  state_.width = config.width;
  state_.height = config.height;
  state_.url = address_of(config.url);
}

void HeadlessWindow::record(std::string request) {
  std::lock_guard lock(mutex_);
  requests_.push_back(std::move(request));
}

// record takes the same non-recursive mutex, so it has to run before the lock is taken here.
bool HeadlessWindow::is_minimized() {
  record("is_minimized");
  std::lock_guard lock(mutex_);
  return state_.minimized;
}

void HeadlessWindow::unminimize() {
  record("unminimize");
  std::lock_guard lock(mutex_);
  state_.minimized = false;
}

void HeadlessWindow::show() {
  record("show");
  std::lock_guard lock(mutex_);
  state_.visible = true;
}

void HeadlessWindow::set_focus() {
  record("set_focus");
  std::lock_guard lock(mutex_);
  state_.focused = true;
}

void HeadlessWindow::close() {
  record("close");
  {
    std::lock_guard lock(mutex_);
    // A second close is logged but posts no second destroy.
    if (state_.closed) return;
    state_.closed = true;
  }
  // Like a real window, it goes away when the loop processes the close.
  backend_.post([host = backend_.host_, label = label_] { host->window_destroyed(label); });
}

void HeadlessWindow::navigate(const Url& url) {
  record("navigate " + url.href());
  {
    std::lock_guard lock(mutex_);
    state_.url = url.href();
  }
  // Unlike close, the load is reported synchronously, with the lock already released.
  backend_.host_->page_loaded(label_);
}

void HeadlessWindow::open_devtools() {
  record("open_devtools");
  std::lock_guard lock(mutex_);
  state_.devtools_open = true;
}

void HeadlessWindow::close_devtools() {
  record("close_devtools");
  std::lock_guard lock(mutex_);
  state_.devtools_open = false;
}

bool HeadlessWindow::is_devtools_open() {
  record("is_devtools_open");
  std::lock_guard lock(mutex_);
  return state_.devtools_open;
}

// Scripts are kept apart from the request log and are not recorded there.
void HeadlessWindow::eval_script(const std::string& script) {
  std::lock_guard lock(mutex_);
  scripts_.push_back(script);
}

void HeadlessWindow::set_menu(const Menu* menu) {
  std::lock_guard lock(mutex_);
  // Only the pointer is stored; the menu is not copied.
  state_.menu = menu;
}

std::string HeadlessWindow::url() {
  std::lock_guard lock(mutex_);
  return state_.url;
}

Result<bool> HeadlessWindow::flag(WindowFlag flag) {
  std::lock_guard lock(mutex_);
  switch (flag) {
    case WindowFlag::AlwaysOnTop:
      return state_.always_on_top;
    case WindowFlag::Closable:
      return state_.closable;
    case WindowFlag::Decorated:
      return state_.decorated;
    case WindowFlag::Enabled:
      // The window always reports itself as enabled.
      return true;
    case WindowFlag::Focused:
      return state_.focused;
    case WindowFlag::Fullscreen:
      return state_.fullscreen;
    case WindowFlag::Maximizable:
      return state_.maximizable;
    case WindowFlag::Maximized:
      return state_.maximized;
    case WindowFlag::Minimizable:
      return state_.minimizable;
    case WindowFlag::Resizable:
      return state_.resizable;
    case WindowFlag::Visible:
      return state_.visible;
  }
  return fail("unknown window flag");
}

Result<PhysicalRect> HeadlessWindow::frame(WindowFrame) {
  // No decorations: the inner and the outer frame are the same.
  std::lock_guard lock(mutex_);
  return PhysicalRect{{static_cast<int32_t>(state_.x), static_cast<int32_t>(state_.y)},
                      {static_cast<uint32_t>(state_.width), static_cast<uint32_t>(state_.height)}};
}

Result<PhysicalRect> HeadlessWindow::webview_frame() {
  std::lock_guard lock(mutex_);
  // The view fills the whole window, so it sits at the client-area origin.
  return PhysicalRect{{0, 0},
                      {static_cast<uint32_t>(state_.width), static_cast<uint32_t>(state_.height)}};
}

Result<std::string> HeadlessWindow::title() {
  std::lock_guard lock(mutex_);
  return state_.title;
}

Result<std::string> HeadlessWindow::theme() {
  std::lock_guard lock(mutex_);
  return state_.theme;
}

Result<std::vector<MonitorInfo>> HeadlessWindow::monitors() {
  // There is always exactly one fixed monitor at scale 1, marked as the primary one.
  return std::vector<MonitorInfo>{{"headless", kHeadlessScreen, kHeadlessScreen, 1.0, true}};
}

Result<void> HeadlessWindow::set_maximized(bool maximized) {
  record(maximized ? "maximize" : "unmaximize");
  std::lock_guard lock(mutex_);
  state_.maximized = maximized;
  return {};
}

WindowState HeadlessWindow::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

// Changes the state without a log entry, so callers can simulate the user minimising the window.
void HeadlessWindow::set_minimized(bool minimized) {
  std::lock_guard lock(mutex_);
  state_.minimized = minimized;
}

std::vector<std::string> HeadlessWindow::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<std::string> HeadlessWindow::scripts() const {
  std::lock_guard lock(mutex_);
  return scripts_;
}

}  // namespace platform::headless
