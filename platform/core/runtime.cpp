#include "platform/runtime.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <mutex>
#include <thread>

namespace platform {
namespace {

// Never destroyed: detached tasks may still pause while the process exits.
struct SleepHookSlot {
  std::mutex mutex;
  SleepHook hook;
};
SleepHookSlot& sleep_hook_slot() {
  static auto& slot = *new SleepHookSlot;
  return slot;
}

SleepHook current_sleep_hook() {
  auto& slot = sleep_hook_slot();
  std::lock_guard lock(slot.mutex);
  return slot.hook;
}

}  // namespace

Runtime::Runtime(unsigned threads) : pool_(std::make_unique<asio::thread_pool>(threads)) {}

Runtime::~Runtime() {
  pool_->stop();
  // The last task holding the application may end on a worker: that worker cannot join
  // its own pool, so another thread does.
  if (pool_->get_executor().running_in_this_thread()) {
    std::thread([pool = std::move(pool_)] { pool->join(); }).detach();
  } else {
    pool_->join();
  }
}

void Runtime::spawn(Task<void> task) {
  asio::co_spawn(*pool_, std::move(task), [](std::exception_ptr) {});
}

Task<void> sleep(std::chrono::nanoseconds duration) {
  if (SleepHook hook = current_sleep_hook()) {
    co_await hook(duration);
    co_return;
  }
  asio::steady_timer timer(co_await asio::this_coro::executor, duration);
  co_await timer.async_wait(asio::use_awaitable);
}

void set_sleep_hook(SleepHook hook) {
  auto& slot = sleep_hook_slot();
  std::lock_guard lock(slot.mutex);
  slot.hook = std::move(hook);
}

}  // namespace platform
