#pragma once
// A local HTTP server on 127.0.0.1 that stands in for the remote application: it can be
// down (nothing listens on its port), up, answering errors, or slow.

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kv_test {

class PageServer {
 public:
  enum class Mode { Up, Error, Slow };

  // Pages by path; any other path answers a small page of its own. Starts listening.
  explicit PageServer(std::map<std::string, std::string> pages = {});
  ~PageServer();
  PageServer(const PageServer&) = delete;
  PageServer& operator=(const PageServer&) = delete;

  // "http://<host>:<port>" followed by `path`.
  std::string url(const std::string& path, const std::string& host = "127.0.0.1") const;
  // Up: 200 with the page; Error: 500; Slow: 200 after the slow delay (kSlowDelay unless set).
  void set_mode(Mode mode) { mode_ = mode; }
  // Sends `policy` as the Content-Security-Policy of every answer (none when empty).
  void set_content_security_policy(std::string policy);
  void set_slow_delay(std::chrono::milliseconds delay) { slow_delay_ = delay; }
  // Stops listening (connections are refused) or listens again on the same port.
  void set_listening(bool listening);
  // Paths requested so far.
  std::vector<std::string> requests() const;

  static constexpr std::chrono::milliseconds kSlowDelay{3000};

 private:
  void open_socket();
  void serve();
  void answer(int fd);

  std::map<std::string, std::string> pages_;
  std::atomic<Mode> mode_{Mode::Up};
  std::string policy_;
  std::atomic<std::chrono::milliseconds> slow_delay_{kSlowDelay};
  int port_ = 0;
  std::atomic<int> listen_fd_{-1};
  int wake_[2] = {-1, -1};
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::vector<std::thread> answers_;
  std::thread thread_;
};

}  // namespace kv_test
