/*
 * Runs many transfers on one curl multi handle driven by asio. start binds a strand to the first
 * caller's executor and adds each transfer there. curl then reports through on_socket which
 * sockets to watch and through on_timer when to call back, and both become strand handlers
 * (descriptor waits and a steady timer) that call act. act lets curl make progress, and collect
 * hands each finished transfer its result and destroys it. Every handler holds the session through
 * shared_from_this.
 */
#include "session.h"

#include <asio/bind_executor.hpp>
#include <asio/dispatch.hpp>

namespace platform::http {

struct Session::Watch {
  explicit Watch(const asio::strand<asio::any_io_executor>& strand) : descriptor(strand) {}

  asio::posix::stream_descriptor descriptor;  // curl's socket, not owned
  int wanted = 0;                             // CURL_POLL_IN and/or CURL_POLL_OUT
  bool reading = false;                       // a wait of that kind is pending
  bool writing = false;
  bool removed = false;
};

Result<std::shared_ptr<Session>> Session::create(TransferOptions options) {
  // curl_global_init runs once per process; a failure is cached and reported by every later
  // create.
  static const CURLcode global = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (global != CURLE_OK) return fail(curl_easy_strerror(global));
  MultiHandle multi(curl_multi_init());
  if (!multi) return fail("unable to create a curl multi handle");
  // Key is private, so only create builds a Session, and it always lives in the shared_ptr that
  // shared_from_this needs.
  auto session = std::make_shared<Session>(Key{}, std::move(multi), options);
  CURLM* m = session->multi_.get();
  const bool ok = curl_multi_setopt(m, CURLMOPT_SOCKETFUNCTION, &Session::on_socket) == CURLM_OK &&
                  curl_multi_setopt(m, CURLMOPT_SOCKETDATA, session.get()) == CURLM_OK &&
                  curl_multi_setopt(m, CURLMOPT_TIMERFUNCTION, &Session::on_timer) == CURLM_OK &&
                  curl_multi_setopt(m, CURLMOPT_TIMERDATA, session.get()) == CURLM_OK;
  if (!ok) return fail("unable to configure a curl multi handle");
  return session;
}

Session::Session(Key, MultiHandle multi, TransferOptions options)
    : multi_(std::move(multi)), options_(options) {}

// The callbacks are cleared first, so removing handles below cannot reach on_socket or on_timer on
// a session being destroyed.
Session::~Session() {
  curl_multi_setopt(multi_.get(), CURLMOPT_SOCKETFUNCTION,
                    static_cast<curl_socket_callback>(nullptr));
  curl_multi_setopt(multi_.get(), CURLMOPT_TIMERFUNCTION,
                    static_cast<curl_multi_timer_callback>(nullptr));
  // release keeps asio from closing sockets that curl owns.
  for (auto& [socket, watch] : watches_) (void)watch->descriptor.release();
  for (auto& [easy, transfer] : transfers_) curl_multi_remove_handle(multi_.get(), easy);
}

void Session::start(std::unique_ptr<Transfer> transfer, const asio::any_io_executor& executor) {
  // Only the first call binds the strand and timer; later calls with another executor still run on
  // that first strand.
  std::call_once(bound_, [&] {
    strand_.emplace(asio::make_strand(executor));
    timer_.emplace(*strand_);
  });
  // add must run on the strand, where transfers_ is touched only; the captured pointer keeps the
  // session alive until then.
  asio::dispatch(*strand_, [self = shared_from_this(), transfer = std::move(transfer)]() mutable {
    self->add(std::move(transfer));
  });
}

void Session::add(std::unique_ptr<Transfer> transfer) {
  CURL* easy = transfer->easy();
  // On failure the transfer reports the error to its waiter and is destroyed here, never entering
  // transfers_.
  if (CURLMcode code = curl_multi_add_handle(multi_.get(), easy); code != CURLM_OK) {
    transfer->fail(curl_multi_strerror(code));
    return;
  }
  transfers_.emplace(easy, std::move(transfer));
}

void Session::act(curl_socket_t socket, int events) {
  int running = 0;
  curl_multi_socket_action(multi_.get(), socket, events, &running);
  collect();
}

void Session::collect() {
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_.get(), &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* easy = message->easy_handle;
    CURLcode code = message->data.result;
    // The transfer leaves the map before its handle leaves the multi handle, and the node frees it
    // only after finish has reported.
    auto node = transfers_.extract(easy);
    curl_multi_remove_handle(multi_.get(), easy);
    if (node) node.mapped()->finish(code);
  }
}

int Session::on_socket(CURL*, curl_socket_t socket, int what, void* session, void*) {
  auto* self = static_cast<Session*>(session);
  // Returning -1 tells curl the socket could not be watched.
  if (what != CURL_POLL_REMOVE) return self->watch(socket, what) ? 0 : -1;
  self->forget(socket);
  return 0;
}

bool Session::watch(curl_socket_t socket, int what) {
  auto& watch = watches_[socket];
  if (!watch) {
    watch = std::make_shared<Watch>(*strand_);
    asio::error_code error;
    watch->descriptor.assign(socket, error);
    if (error) {
      watches_.erase(socket);
      return false;
    }
  }
  // A change of interest cancels no pending wait; its handler sees that wanted lacks its flag and
  // stops.
  watch->wanted = what;
  if (what & CURL_POLL_IN) wait(watch, asio::posix::descriptor_base::wait_read);
  if (what & CURL_POLL_OUT) wait(watch, asio::posix::descriptor_base::wait_write);
  return true;
}

void Session::forget(curl_socket_t socket) {
  auto it = watches_.find(socket);
  if (it == watches_.end()) return;
  // Handlers still holding this Watch see removed and stop acting once curl has dropped the
  // socket.
  it->second->removed = true;
  (void)it->second->descriptor.release();
  watches_.erase(it);
}

void Session::wait(const std::shared_ptr<Watch>& watch, WaitType type) {
  const bool read = type == asio::posix::descriptor_base::wait_read;
  bool& pending = read ? watch->reading : watch->writing;
  // At most one wait of each kind is pending per socket.
  if (pending) return;
  pending = true;
  auto ready = [self = shared_from_this(), watch, type, read](asio::error_code error) {
    (read ? watch->reading : watch->writing) = false;
    const int flag = read ? CURL_POLL_IN : CURL_POLL_OUT;
    if (error || watch->removed || !(watch->wanted & flag)) return;
    self->act(watch->descriptor.native_handle(), read ? CURL_CSELECT_IN : CURL_CSELECT_OUT);
    // act can make curl call on_socket, so the wait is re-armed only while the socket is still
    // watched for this kind.
    if (!watch->removed && (watch->wanted & flag)) self->wait(watch, type);
  };
  watch->descriptor.async_wait(type, asio::bind_executor(*strand_, std::move(ready)));
}

int Session::on_timer(CURLM*, long timeout_ms, void* session) {
  static_cast<Session*>(session)->schedule(timeout_ms);
  return 0;
}

void Session::schedule(long timeout_ms) {
  // A negative timeout is curl's request to delete the timer.
  if (timeout_ms < 0) {
    timer_->cancel();
    return;
  }
  // expires_after cancels the pending wait, so only the latest timeout curl asked for acts; the
  // cancelled handler gets an error and does nothing.
  timer_->expires_after(std::chrono::milliseconds(timeout_ms));
  timer_->async_wait(
      asio::bind_executor(*strand_, [self = shared_from_this()](asio::error_code error) {
        // CURL_SOCKET_TIMEOUT lets curl run its due timeouts across all transfers.
        if (!error) self->act(CURL_SOCKET_TIMEOUT, 0);
      }));
}

}  // namespace platform::http
