/*
 * Gives handles to native windows whose operations must run on the main thread. Window wraps a
 * shared WindowSlot, and every operation first treats a dead application or a closed slot as an
 * error. On the main thread the native object is used at once. Elsewhere, send posts the work to
 * the backend and returns without waiting, while ask posts a question and blocks on a promise for
 * the answer. WindowBuilder gathers a WindowConfig and creates the window on the main thread,
 * waiting in the same way when called from another thread.
 */
#include "platform/window.h"

#include <future>

#include "app_core.h"

namespace platform {
namespace {

Error closed_error(const std::string& label) { return Error{"window \"" + label + "\" is closed"}; }

// Runs `op` on the window's native object on the main thread, without waiting.
Result<void> send(const std::shared_ptr<WindowSlot>& slot, std::function<void(NativeWindow&)> op) {
  // The slot holds the application only weakly, so an application already gone counts as a closed
  // window.
  auto app = slot->app.lock();
  if (!app || slot->closed) return std::unexpected(closed_error(slot->label));
  if (app->on_main()) {
    // On the main thread a null native object also means the window has been torn down.
    if (!slot->native) return std::unexpected(closed_error(slot->label));
    op(*slot->native);
    return {};
  }
  // The task keeps the slot alive by copy and checks native again when it runs, because the window
  // may close first. In that case op is skipped, though the caller has already received success.
  app->backend->post([slot, op = std::move(op)] {
    if (slot->native) op(*slot->native);
  });
  return {};
}

// Asks the main thread a question and waits for its answer.
Result<bool> ask(const std::shared_ptr<WindowSlot>& slot, bool (NativeWindow::*question)()) {
  auto app = slot->app.lock();
  if (!app || slot->closed) return std::unexpected(closed_error(slot->label));
  if (app->on_main()) {
    if (!slot->native) return std::unexpected(closed_error(slot->label));
    return ((*slot->native).*question)();
  }
  // The promise is shared so that the posted task can fulfil it from the main thread while this
  // thread waits.
  auto answer = std::make_shared<std::promise<Result<bool>>>();
  auto future = answer->get_future();
  app->backend->post([slot, answer, question] {
    if (slot->native) {
      answer->set_value(((*slot->native).*question)());
    } else {
      answer->set_value(std::unexpected(closed_error(slot->label)));
    }
  });
  // Drops this strong reference before blocking, so the wait itself does not keep the application
  // alive.
  app.reset();
  try {
    // Reached only off the main thread, so blocking here does not stall the loop that answers.
    return future.get();
  } catch (const std::future_error&) {  // the loop ended before answering
    return std::unexpected(closed_error(slot->label));
  }
}

}  // namespace

Window::Window(std::shared_ptr<WindowSlot> slot) : slot_(std::move(slot)) {}

const std::string& Window::label() const { return slot_->label; }
// Reads the slot's flag directly, with no trip to the main thread.
bool Window::is_closed() const { return slot_->closed; }

Result<bool> Window::is_minimized() const { return ask(slot_, &NativeWindow::is_minimized); }
Result<bool> Window::is_devtools_open() const {
  return ask(slot_, &NativeWindow::is_devtools_open);
}
Result<void> Window::unminimize() const {
  return send(slot_, [](NativeWindow& w) { w.unminimize(); });
}
Result<void> Window::show() const {
  return send(slot_, [](NativeWindow& w) { w.show(); });
}
Result<void> Window::set_focus() const {
  return send(slot_, [](NativeWindow& w) { w.set_focus(); });
}
Result<void> Window::close() const {
  return send(slot_, [](NativeWindow& w) { w.close(); });
}
Result<void> Window::navigate(const Url& url) const {
  return send(slot_, [url](NativeWindow& w) { w.navigate(url); });
}
Result<void> Window::open_devtools() const {
  return send(slot_, [](NativeWindow& w) { w.open_devtools(); });
}
Result<void> Window::close_devtools() const {
  return send(slot_, [](NativeWindow& w) { w.close_devtools(); });
}
Result<void> Window::eval(std::string script) const {
  return send(slot_, [script = std::move(script)](NativeWindow& w) { w.eval_script(script); });
}
// May be null once the window has been torn down.
std::shared_ptr<NativeWindow> Window::native() const { return slot_->native; }

WindowBuilder::WindowBuilder(const AppHandle& app, std::string label, WindowUrl url)
    : app_(app.core()) {
  config_.label = std::move(label);
  config_.url = std::move(url);
}

WindowBuilder::WindowBuilder(const AppHandle& app, WindowConfig config)
    : app_(app.core()), config_(std::move(config)) {}

WindowBuilder& WindowBuilder::title(std::string title) {
  config_.title = std::move(title);
  return *this;
}

WindowBuilder& WindowBuilder::inner_size(double width, double height) {
  config_.width = width;
  config_.height = height;
  return *this;
}

Result<Window> WindowBuilder::build() {
  // On the main thread the window is created at once. Elsewhere the creation is posted and this
  // thread blocks for its result.
  if (app_->on_main()) return app_->create_window(config_);
  auto result = std::make_shared<std::promise<Result<Window>>>();
  auto future = result->get_future();
  app_->backend->post(
      [app = app_, config = config_, result] { result->set_value(app->create_window(config)); });
  try {
    return future.get();
  } catch (const std::future_error&) {
    return fail("the event loop has ended");
  }
}

}  // namespace platform
