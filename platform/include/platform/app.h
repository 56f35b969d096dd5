#pragma once
// The application: its builder, the run operation and the cheap handle shared by handlers.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/backend.h"
#include "platform/context.h"
#include "platform/error.h"
#include "platform/events.h"
#include "platform/menu.h"
#include "platform/page_call.h"
#include "platform/plugin.h"
#include "platform/runtime.h"
#include "platform/state.h"
#include "platform/window.h"

namespace platform {

struct AppCore;

class AppHandle {
 public:
  explicit AppHandle(std::shared_ptr<AppCore> core);

  // Windows by label; a snapshot of every open window.
  std::optional<Window> get_window(std::string_view label) const;
  std::unordered_map<std::string, Window> windows() const;

  // Application-wide events: native listeners and every page listener.
  EventId listen(std::string event, EventHandler handler) const;
  void unlisten(EventId id) const;
  Result<void> emit(std::string_view event, const Json& payload) const;

  const StateStore& state_store() const;
  template <class T>
  T& state() const {
    return state_store().get<T>();
  }
  template <class T>
  T* try_state() const {
    return state_store().try_get<T>();
  }

  // The facility of type P, or null.
  template <class P>
  P* plugin() const {
    return static_cast<P*>(plugin_by_type(typeid(P)));
  }

  // Installs `menu` as the application menu of every window, also of later ones.
  Result<void> set_menu(Menu menu) const;
  void on_menu_event(std::function<void(const AppHandle&, const MenuEvent&)> handler) const;

  Runtime& runtime() const;
  void spawn(Task<void> task) const { runtime().spawn(std::move(task)); }
  const Context& context() const;
  // Queues `fn` for the main thread, or runs it at once when already there.
  void run_on_main_thread(std::function<void()> fn) const;
  bool on_main_thread() const;
  // Ends the event loop with `code`.
  void exit(int code) const;

  std::shared_ptr<AppCore> core() const { return core_; }

 private:
  void* plugin_by_type(std::type_index type) const;
  std::shared_ptr<AppCore> core_;
};

using SetupHook = std::function<Result<void>(AppHandle& app)>;
// Makes the backend; build() calls it once the facilities are initialised, so that a launch
// the single-instance facility hands over never needs a display.
using BackendFactory = std::function<Result<std::unique_ptr<Backend>>()>;
// The application's own command dispatcher: true when it took the call.
using InvokeHandler = std::function<bool(const AppHandle& app, PageCall& call)>;

class Builder {
 public:
  Builder();
  ~Builder();
  Builder(Builder&&) noexcept;

  Builder& plugin(std::unique_ptr<Plugin> plugin);
  template <class T>
  Builder& manage(T value) {
    state_->manage(std::move(value));
    return *this;
  }
  Builder& setup(SetupHook hook);
  Builder& invoke_handler(InvokeHandler handler);

  // Initialises the facilities in order, then makes the backend, and returns the
  // application, ready to run.
  Result<AppHandle> build(Context context, BackendFactory make_backend) &&;
  Result<AppHandle> build(Context context, std::unique_ptr<Backend> backend) &&;

 private:
  friend struct AppCore;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  std::unique_ptr<StateStore> state_;
  SetupHook setup_;
  InvokeHandler invoke_;
};

// Runs the event loop: once it is ready, creates the context's windows whose `create`
// flag is on, then calls the setup hook. A hook error ends the process with status 101.
// Returns the loop's exit code when the last window has closed or exit() was asked.
int run_event_loop(const AppHandle& app);
// What the loop does once it is ready (for a backend that a test drives by hand).
void on_loop_ready(const AppHandle& app);

// build(), then the event loop on `backend`; ends the process with the loop's exit
// code. Returns only an error of build().
Result<void> run(Builder builder, Context context, BackendFactory make_backend);
Result<void> run(Builder builder, Context context, std::unique_ptr<Backend> backend);

// The backend that run() uses: GTK when built with it, else headless. Fails without a
// display.
Result<std::unique_ptr<Backend>> make_default_backend();

}  // namespace platform
