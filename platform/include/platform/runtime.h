#pragma once
// The async runtime: a pool of worker threads running detached coroutine tasks.

#include <chrono>
#include <functional>
#include <memory>

#include <asio/awaitable.hpp>
#include <asio/thread_pool.hpp>

namespace platform {

template <class T = void>
using Task = asio::awaitable<T>;

class Runtime {
 public:
  explicit Runtime(unsigned threads);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Starts `task` on a worker thread; nobody waits for it or can cancel it.
  // An exception that leaves the task ends only that task.
  void spawn(Task<void> task);

  asio::thread_pool::executor_type executor() { return pool_->get_executor(); }

 private:
  std::unique_ptr<asio::thread_pool> pool_;
};

// Pauses the calling task on the runtime's timers, or on the sleep hook when one is set.
Task<void> sleep(std::chrono::nanoseconds duration);

// Takes over every pause of `sleep` (a test's controllable clock); an empty hook hands the
// pauses back to the runtime's timers. A pause already begun keeps the hook it began with.
using SleepHook = std::function<Task<void>(std::chrono::nanoseconds)>;
void set_sleep_hook(SleepHook hook);

}  // namespace platform
