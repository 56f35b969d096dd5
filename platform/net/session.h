#pragma once
// A curl multi handle (one client's connections) driven by asio: socket readiness and
// curl's timer become handlers on a strand of the executor that sent the first request.

#include <curl/curl.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include <asio/any_io_executor.hpp>
#include <asio/posix/stream_descriptor.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>

#include "curl_handles.h"
#include "transfer.h"

namespace platform::http {

class Session : public std::enable_shared_from_this<Session> {
  struct Key {
    explicit Key() = default;
  };

 public:
  static Result<std::shared_ptr<Session>> create(TransferOptions options);
  Session(Key, MultiHandle multi, TransferOptions options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const TransferOptions& options() const { return options_; }
  // Runs `transfer` on this session's connections; it reports through its own callback.
  void start(std::unique_ptr<Transfer> transfer, const asio::any_io_executor& executor);

 private:
  struct Watch;
  using WaitType = asio::posix::descriptor_base::wait_type;

  void add(std::unique_ptr<Transfer> transfer);
  void act(curl_socket_t socket, int events);
  void collect();
  bool watch(curl_socket_t socket, int what);
  void forget(curl_socket_t socket);
  void wait(const std::shared_ptr<Watch>& watch, WaitType type);
  void schedule(long timeout_ms);

  static int on_socket(CURL* easy, curl_socket_t socket, int what, void* session, void*);
  static int on_timer(CURLM* multi, long timeout_ms, void* session);

  MultiHandle multi_;
  TransferOptions options_;
  std::once_flag bound_;
  std::optional<asio::strand<asio::any_io_executor>> strand_;
  std::optional<asio::steady_timer> timer_;
  // Touched on the strand only.
  std::map<curl_socket_t, std::shared_ptr<Watch>> watches_;
  std::map<CURL*, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace platform::http
