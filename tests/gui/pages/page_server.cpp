/*
 * Serves HTTP/1.1 on the loopback address from a background thread. serve() polls the listening
 * socket and a self-pipe, and hands each accepted connection to a new thread running answer().
 * answer() reads the request headers, records the path, waits first when in slow mode, and writes
 * one response before closing. set_listening closes or reopens the socket on the recorded port and
 * writes to the pipe so the poll loop picks up the change. requests_, policy_ and answers_ are
 * shared under mutex_, while mode_, slow_delay_, listen_fd_ and stop_ are atomics read without it.
 */
#include "page_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace kv_test {

PageServer::PageServer(std::map<std::string, std::string> pages) : pages_(std::move(pages)) {
  // The pipe lets other threads wake the poll in serve() before its 100 ms timeout.
  if (pipe(wake_) != 0) throw std::runtime_error("pipe failed");
  open_socket();
  thread_ = std::thread([this] { serve(); });
}

PageServer::~PageServer() {
  // stop_ is set before the wake-up so the loop exits when woken. Slow answers check it every 10
  // ms, so the joins below finish soon.
  stop_ = true;
  (void)!write(wake_[1], "x", 1);
  thread_.join();
  // Safe to read answers_ without the lock here, because the serve thread that appends to it has
  // already been joined.
  for (auto& t : answers_) t.join();
  if (listen_fd_ >= 0) close(listen_fd_);
  close(wake_[0]);
  close(wake_[1]);
}

void PageServer::open_socket() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int on = 1;
  // SO_REUSEADDR lets a reopen bind the same port while earlier connections on it still linger.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // port_ is 0 on the first call, so the system picks a free port; later reopens ask for the same
  // one.
  address.sin_port = htons(static_cast<uint16_t>(port_));
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 16) != 0) {
    close(fd);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  socklen_t length = sizeof address;
  // Reads back the port that was actually bound.
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  listen_fd_ = fd;
}

void PageServer::set_listening(bool listening) {
  std::lock_guard lock(mutex_);
  // Does nothing when the socket is already in the requested state.
  if (listening == (listen_fd_ >= 0)) return;
  if (listening) {
    open_socket();
  } else {
    // exchange stores -1 before the close, so the next pass of serve() polls only the pipe.
    close(listen_fd_.exchange(-1));
  }
  (void)!write(wake_[1], "w", 1);
}

void PageServer::set_content_security_policy(std::string policy) {
  std::lock_guard lock(mutex_);
  policy_ = std::move(policy);
}

std::string PageServer::url(const std::string& path, const std::string& host) const {
  return "http://" + host + ":" + std::to_string(port_) + path;
}

std::vector<std::string> PageServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void PageServer::serve() {
  while (!stop_) {
    // The set is rebuilt on each pass, so changes to listen_fd_ take effect; with count 1, the
    // second entry is ignored.
    pollfd fds[2] = {{wake_[0], POLLIN, 0}, {listen_fd_, POLLIN, 0}};
    int count = listen_fd_ >= 0 ? 2 : 1;
    if (poll(fds, count, 100) <= 0) continue;
    // A wake-up only drains the pipe and restarts the pass, so the new listen_fd_ is read.
    if (fds[0].revents & POLLIN) {
      char drain[16];
      (void)!read(wake_[0], drain, sizeof drain);
      continue;
    }
    if (count == 2 && (fds[1].revents & POLLIN)) {
      int client = accept4(fds[1].fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      // answers_ grows under mutex_, one thread per connection.
      std::lock_guard lock(mutex_);
      answers_.emplace_back([this, client] { answer(client); });
    }
  }
}

void PageServer::answer(int fd) {
  std::string request;
  char buffer[4096];
  // Reads until the blank line that ends the headers; any body is ignored. If the peer closes or
  // reading fails first, the connection is closed with no answer.
  while (request.find("\r\n\r\n") == std::string::npos) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) {
      close(fd);
      return;
    }
    request.append(buffer, static_cast<size_t>(n));
  }
  // The path is the text between the first two spaces of the request line; "GET /page.html?x=1
  // HTTP/1.1" gives "/page.html?x=1".
  auto start = request.find(' ') + 1;
  std::string path = request.substr(start, request.find(' ', start) - start);
  std::string policy;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(path);
    policy = policy_;
  }
  // Mode is read once, so a change during the delay does not affect this answer.
  Mode mode = mode_;
  if (mode == Mode::Slow) {
    // The delay is counted from when the headers were read, not from the connect.
    auto until = std::chrono::steady_clock::now() + slow_delay_.load();
    while (!stop_ && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // The lookup ignores the query, so "/page.html?x=1" finds "/page.html". Unknown paths get a
  // generated page that includes the full path.
  auto page = pages_.find(path.substr(0, path.find('?')));
  std::string body =
      page != pages_.end() ? page->second : "<!doctype html><title>remote</title><p>remote " + path;
  // Error mode still sends the body, but with status 500.
  std::string status = mode == Mode::Error ? "500 Internal Server Error" : "200 OK";
  std::string headers = "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\nConnection: close";
  // An empty policy sends no policy header at all.
  if (!policy.empty()) headers += "\r\nContent-Security-Policy: " + policy;
  std::string response = "HTTP/1.1 " + status + headers + "\r\n\r\n" + body;
  (void)!write(fd, response.data(), response.size());
  close(fd);
}

}  // namespace kv_test
