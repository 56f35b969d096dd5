/*
 * Serves the single-instance socket on one thread. serve polls a self-pipe, the listening socket
 * once start() has been called, and every open connection. Each Client collects a four-byte
 * big-endian length and then that many bytes; a complete message is decoded, acknowledged with one
 * byte and handed to on_launch_. Connections from other users, messages that are oversized or
 * malformed, and connections past their deadline are closed without that byte, which the sender
 * reads as refusal. The destructor sets stopping_, wakes the thread and joins it before removing
 * the socket file.
 */
#include "single_instance_listener.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

#include "single_instance_socket.h"

namespace platform::single_instance {
namespace {

constexpr size_t kHeadSize = 4;

// One second launch's connection, read as its bytes arrive.
struct Client {
  UniqueFd fd;
  Clock::time_point deadline;
  std::string bytes;

  // The whole message's size once its head has arrived.
  std::optional<size_t> size() const {
    if (bytes.size() < kHeadSize) return std::nullopt;
    auto b = [&](size_t i) { return size_t{static_cast<unsigned char>(bytes[i])}; };
    // Example: a head of 00 00 01 2C gives 300, so the whole message is 304 bytes.
    return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
  }
};

enum class Progress { Reading, Done, Failed };

// Reads what has arrived; Done when the whole message is there.
Progress read_some(Client& client) {
  char buffer[64 * 1024];
  while (true) {
    // Before the head is complete, reads stop at the head's end; after it, they stop at the
    // message's end, so no byte beyond the message is taken from the socket.
    size_t want = sizeof buffer;
    if (auto size = client.size()) {
      if (*size > kMaxMessageSize) return Progress::Failed;
      size_t total = kHeadSize + *size;
      if (client.bytes.size() == total) return Progress::Done;
      want = std::min(want, total - client.bytes.size());
    } else {
      want = kHeadSize - client.bytes.size();
    }
    ssize_t got = ::recv(client.fd.get(), buffer, want, MSG_DONTWAIT);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return Progress::Reading;
    // A return of zero means the sender closed the connection before the whole message arrived.
    if (got <= 0) return Progress::Failed;
    client.bytes.append(buffer, static_cast<size_t>(got));
  }
}

int poll_timeout(const std::vector<Client>& clients) {
  // -1 waits without limit when nothing is being read. Otherwise poll wakes at the earliest
  // deadline, so expired connections get closed.
  if (clients.empty()) return -1;
  return millis_until(std::ranges::min_element(clients, {}, &Client::deadline)->deadline);
}

}  // namespace

Listener::Listener(UniqueFd socket, std::string path, OnLaunch on_launch)
    : socket_(std::move(socket)), path_(std::move(path)), on_launch_(std::move(on_launch)) {
  int wake[2];
  // Non-blocking ends the drain loop in serve once the pipe is empty, and keeps wake from blocking
  // when the pipe is full. A failure throws std::system_error.
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::system_error(errno, std::generic_category(), "pipe");
  }
  wake_read_ = UniqueFd(wake[0]);
  wake_write_ = UniqueFd(wake[1]);
  // The thread starts last because serve uses every descriptor set above.
  thread_ = std::thread(&Listener::serve, this);
}

Listener::~Listener() {
  stopping_ = true;
  wake();
  thread_.join();
  ::unlink(path_.c_str());
}

void Listener::start() {
  accepting_ = true;
  wake();
}

void Listener::wake() { (void)!::write(wake_write_.get(), "x", 1); }

void Listener::serve() {
  std::vector<Client> clients;
  std::vector<pollfd> fds;
  while (!stopping_) {
    // poll ignores a negative fd, so connections stay in the backlog until accepting_ is set.
    fds.assign({{wake_read_.get(), POLLIN, 0}, {accepting_ ? socket_.get() : -1, POLLIN, 0}});
    for (const auto& client : clients) fds.push_back({client.fd.get(), POLLIN, 0});
    if (::poll(fds.data(), fds.size(), poll_timeout(clients)) < 0 && errno != EINTR) return;
    char drain[64];
    while (::read(wake_read_.get(), drain, sizeof drain) > 0) {
    }
    // Read the connections first: fds[i + 2] belongs to clients[i] until they change.
    auto now = Clock::now();
    std::vector<Client> open;
    for (size_t i = 0; i < clients.size(); ++i) {
      Client& client = clients[i];
      // Any event, hang-ups and errors included, leads to a read, which reports them as Failed.
      Progress progress = fds[i + 2].revents ? read_some(client) : Progress::Reading;
      if (progress == Progress::Reading && now < client.deadline) {
        open.push_back(std::move(client));
        continue;
      }
      // Connections not moved into `open` are closed when `clients` is replaced; Failed and
      // expired ones get no answer.
      if (progress != Progress::Done) continue;
      auto launch = decode(std::string_view(client.bytes).substr(kHeadSize));
      if (!launch) continue;
      (void)!::send(client.fd.get(), "\1", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      on_launch_(std::move(*launch));
    }
    clients = std::move(open);
    if (!(fds[1].revents & POLLIN)) continue;
    while (true) {
      UniqueFd peer(::accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
      if (!peer) break;
      if (!peer_is_current_user(peer.get())) continue;
      if (clients.size() == kMaxClients) {
        // Every deadline is accept time plus kMessageTimeout, so the earliest one belongs to the
        // oldest connection.
        clients.erase(std::ranges::min_element(clients, {}, &Client::deadline));
      }
      clients.push_back({std::move(peer), Clock::now() + kMessageTimeout, {}});
    }
  }
}

}  // namespace platform::single_instance
