/*
 * Runs work on the GLib default main context. post wraps each function in an idle source whose
 * data is a heap Posted record, tracked in pending_ until it runs, so that end() can destroy
 * whatever never ran. quit keeps only the first code, and run returns it once the loop has stopped
 * and unrun work has been dropped.
 */
#include "event_loop.h"

#include <thread>
#include <vector>

#include "platform/process.h"

namespace platform::gtk {

struct EventLoop::Posted {
  EventLoop* loop;
  std::function<void()> fn;
  GSource* source = nullptr;  // owned by the context while attached
};

EventLoop::EventLoop() : loop_(g_main_loop_new(nullptr, FALSE), g_main_loop_unref) {}

EventLoop::~EventLoop() { end(); }

void EventLoop::post(std::function<void()> fn) {
  auto posted = std::make_unique<Posted>(Posted{this, std::move(fn)});
  std::lock_guard lock(mutex_);  // released before `posted` is destroyed
  // Checked under the lock, so no source is attached after end() has emptied the pending set;
  // `posted` is then freed unrun.
  if (ended_) return;
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  posted->source = source;
  // Registered before attaching, since once attached the main thread may dispatch it at once.
  pending_.insert(posted.get());
  // The source takes over the Posted record; destroy frees it whether or not it ran.
  g_source_set_callback(source, dispatch, posted.release(), destroy);
  g_source_attach(source, nullptr);
  g_source_unref(source);
}

void EventLoop::run_on_main(std::function<void()> fn) {
  if (is_main_thread()) {
    fn();
  } else {
    post(std::move(fn));
  }
}

bool EventLoop::is_main_thread() { return std::this_thread::get_id() == main_thread_id(); }

gboolean EventLoop::dispatch(gpointer data) {
  auto* posted = static_cast<Posted*>(data);
  {
    std::lock_guard lock(posted->loop->mutex_);
    // Removed before running, so a later end() cannot destroy this source as unrun.
    posted->loop->pending_.erase(posted);
  }
  posted->fn();
  return G_SOURCE_REMOVE;
}

void EventLoop::destroy(gpointer data) { std::unique_ptr<Posted>(static_cast<Posted*>(data)); }

int EventLoop::run(std::function<void()> on_ready) {
  post(std::move(on_ready));
  bool quit_early;
  {
    std::lock_guard lock(mutex_);
    // A quit() made before run skips the loop entirely; end() then drops on_ready unrun.
    quit_early = code_.has_value();
  }
  if (!quit_early) g_main_loop_run(loop_.get());
  end();
  std::lock_guard lock(mutex_);
  return code_.value_or(0);
}

void EventLoop::quit(int code) {
  {
    std::lock_guard lock(mutex_);
    if (!code_) code_ = code;
  }
  g_main_loop_quit(loop_.get());
}

void EventLoop::end() {
  std::vector<GSource*> unrun;
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
    for (Posted* posted : pending_) unrun.push_back(posted->source);
    pending_.clear();
  }
  // Destroying a source destroys its function, which breaks any promise it holds.
  for (GSource* source : unrun) g_source_destroy(source);
}

}  // namespace platform::gtk
