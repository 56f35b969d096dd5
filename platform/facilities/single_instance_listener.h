#pragma once
// The running instance's side of the socket: reads the launches that second launches send,
// many connections at once, each within a deadline for its whole message.

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "single_instance_message.h"
#include "unique_fd.h"

namespace platform::single_instance {

// At most this many connections are read at once; a new one then drops the oldest.
inline constexpr size_t kMaxClients = 16;
// The time a connection has to deliver its whole message.
inline constexpr std::chrono::seconds kMessageTimeout{10};

class Listener {
 public:
  using OnLaunch = std::function<void(Launch)>;

  // Owns `socket` (listening, non-blocking) and removes `path` when destroyed. Starts its
  // thread at once; connections wait in the backlog until start() is called.
  Listener(UniqueFd socket, std::string path, OnLaunch on_launch);
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  // Starts accepting connections.
  void start();

 private:
  void serve();
  void wake();

  UniqueFd socket_;
  std::string path_;
  OnLaunch on_launch_;
  UniqueFd wake_read_;
  UniqueFd wake_write_;
  std::atomic<bool> accepting_ = false;
  std::atomic<bool> stopping_ = false;
  std::thread thread_;
};

}  // namespace platform::single_instance
