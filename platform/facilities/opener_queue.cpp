/*
 * Runs blocking jobs on detached worker threads that share one Shared block. submit queues a job
 * and starts a worker when the idle ones cannot take every waiting job; work takes jobs off the
 * front until the queue is closed. Each worker holds its own reference to Shared, so the block
 * outlives the LaunchQueue for as long as any worker runs.
 */
#include "opener_queue.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace platform {

// submit, work and the destructor touch this state only under `mutex`. `idle` counts workers
// blocked in wait; `workers` counts threads started and not yet ended.
struct LaunchQueue::Shared {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> jobs;
  size_t workers = 0;
  size_t idle = 0;
  bool closed = false;
};

void LaunchQueue::work(const std::shared_ptr<Shared>& shared) {
  std::unique_lock lock(shared->mutex);
  while (true) {
    ++shared->idle;
    shared->wake.wait(lock, [&] { return shared->closed || !shared->jobs.empty(); });
    --shared->idle;
    if (shared->closed) break;
    auto job = std::move(shared->jobs.front());
    shared->jobs.pop_front();
    lock.unlock();
    job();
    job = nullptr;  // what the job holds goes before the lock is taken again
    lock.lock();
  }
  --shared->workers;
}

LaunchQueue::LaunchQueue() : shared_(std::make_shared<Shared>()) {}

LaunchQueue::~LaunchQueue() {
  // Dropped jobs are destroyed here, after the lock is released and the workers are woken, so
  // nothing they own is freed under the mutex.
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->closed = true;
    dropped.swap(shared_->jobs);
  }
  shared_->wake.notify_all();
}

Result<void> LaunchQueue::submit(std::function<void()> job) {
  std::lock_guard lock(shared_->mutex);
  if (shared_->jobs.size() >= kWaiting) {
    return fail("too many programs are being started; try again later");
  }
  // Every waiting job, this one included, needs a worker of its own that is free for it.
  if (shared_->jobs.size() + 1 > shared_->idle && shared_->workers < kWorkers) {
    try {
      std::thread([shared = shared_] { work(shared); }).detach();
      ++shared_->workers;
    } catch (const std::exception& error) {
      // When some worker already exists, the job still queues and waits for it.
      if (shared_->workers == 0) {
        return fail(std::string("cannot start a thread for the program: ") + error.what());
      }
    }
  }
  shared_->jobs.push_back(std::move(job));
  shared_->wake.notify_one();
  return {};
}

}  // namespace platform
