#pragma once
// The GLib main loop of the default context as the program's event loop.

#include <glib.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_set>

namespace platform::gtk {

class EventLoop {
 public:
  EventLoop();
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  // Queues `fn` for the main thread (any thread). Once the loop has ended, and for work
  // still queued when it ends, `fn` is destroyed unrun.
  void post(std::function<void()> fn);
  // Runs `fn` now when called on the main thread, else posts it.
  void run_on_main(std::function<void()> fn);
  static bool is_main_thread();
  // Runs the loop on the calling (main) thread; `on_ready` runs first inside it.
  // Returns the code of the first quit().
  int run(std::function<void()> on_ready);
  void quit(int code);

 private:
  struct Posted;
  static gboolean dispatch(gpointer data);
  static void destroy(gpointer data);
  void end();

  std::unique_ptr<GMainLoop, void (*)(GMainLoop*)> loop_;
  std::mutex mutex_;
  bool ended_ = false;
  std::optional<int> code_;
  std::unordered_set<Posted*> pending_;
};

}  // namespace platform::gtk
