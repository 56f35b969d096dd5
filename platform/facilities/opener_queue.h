#pragma once
// The opener's blocking launches run on a few worker threads with a bounded wait list, so
// that a burst of page calls never starts more than kWorkers threads or programs at once.

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/error.h"

namespace platform {

class LaunchQueue {
 public:
  static constexpr size_t kWorkers = 4;
  static constexpr size_t kWaiting = 32;

  LaunchQueue();
  // Jobs still waiting are dropped; a worker ends after its current job, unwaited.
  ~LaunchQueue();
  LaunchQueue(const LaunchQueue&) = delete;
  LaunchQueue& operator=(const LaunchQueue&) = delete;

  // Queues `job` for a worker. Fails at once, without running it, when kWaiting jobs are
  // already waiting or when no worker thread can be started.
  Result<void> submit(std::function<void()> job);

 private:
  struct Shared;
  static void work(const std::shared_ptr<Shared>& shared);

  std::shared_ptr<Shared> shared_;
};

}  // namespace platform
