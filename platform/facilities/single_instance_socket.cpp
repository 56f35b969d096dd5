/*
 * Makes the per-user socket and lock paths and carries out the second launch's side of the
 * handshake. socket_address places "<identifier>.instance" in a folder only the user can enter,
 * and lock_socket serialises starts with a flock on the ".lock" file beside it.
 * connect_to_instance finds out whether an instance listens; hand_over sends it the encoded launch
 * and waits for its one-byte answer; listen_at claims the path when nobody listens. One shared
 * deadline bounds every wait, and millis_until converts it for poll and SO_SNDTIMEO.
 */
#include "single_instance_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "file_name.h"

namespace platform::single_instance {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string errno_text(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// A folder only the current user can enter: $XDG_RUNTIME_DIR, or a private one in /tmp.
Result<fs::path> private_dir() {
  // Only an absolute XDG_RUNTIME_DIR is used; otherwise a folder in /tmp named after the effective
  // user id.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
    return fs::path(runtime);
  }
  fs::path dir = "/tmp/korvane-" + std::to_string(geteuid());
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return fail(errno_text("mkdir"));
  struct stat st {};
  // lstat does not follow a symbolic link, so a link at this path fails the directory test. The
  // folder must also belong to the user and give no rights to group or others.
  if (lstat(dir.c_str(), &st) != 0) return fail(errno_text("stat"));
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
    return fail(dir.string() + " is not a private folder of the current user");
  }
  return dir;
}

// Waits until `fd` is ready for `events`; false when the deadline passed first.
bool wait_for(int fd, short events, Clock::time_point deadline) {
  while (true) {
    pollfd p{fd, events, 0};
    int ready = ::poll(&p, 1, millis_until(deadline));
    if (ready > 0) return true;
    // Each poll call waits at most 60 s, so a later deadline just loops. A poll error ends the
    // wait as if the deadline had passed.
    if (ready == 0 && Clock::now() >= deadline) return false;
    if (ready < 0 && errno != EINTR) return false;
  }
}

void set_send_timeout(int fd, Clock::time_point deadline) {
  // A zero SO_SNDTIMEO means no time-out, so at least 1 ms is set. Example: 1500 ms becomes {1 s,
  // 500000 us}.
  int ms = std::max(millis_until(deadline), 1);
  timeval tv{ms / 1000, (ms % 1000) * 1000};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

const char* not_answering = "the running instance does not answer";

}  // namespace

int millis_until(Clock::time_point deadline) {
  // Rounding up keeps a deadline 0.3 ms away from giving 0 and a busy loop. The clamp keeps the
  // value within int and poll's range.
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 60'000));
}

Result<sockaddr_un> socket_address(std::string_view identifier) {
  auto dir = private_dir();
  if (!dir) return std::unexpected(dir.error());
  std::string path = (*dir / (file_name_of(identifier) + ".instance")).string();
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // Room for the lock file's name beside it, too.
  if (path.size() + 5 >= sizeof addr.sun_path) return fail("socket path too long: " + path);
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return addr;
}

Result<UniqueFd> lock_socket(const sockaddr_un& addr, Clock::time_point deadline) {
  std::string path = std::string(addr.sun_path) + ".lock";
  // O_NOFOLLOW refuses a symbolic link at the lock path. The lock lasts as long as the returned
  // descriptor stays open.
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd) return fail(errno_text("cannot open the single-instance lock"));
  while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) {
      return fail(errno_text("cannot lock the single-instance lock"));
    }
    if (Clock::now() >= deadline) return fail("another start of the program holds its lock");
    // Another start holds the lock, so this retries every 10 ms until the deadline.
    std::this_thread::sleep_for(10ms);
  }
  return fd;
}

Result<UniqueFd> connect_to_instance(const sockaddr_un& addr, Clock::time_point deadline) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd) return fail(errno_text("socket"));
  // A full backlog makes connect wait; the send time-out bounds that wait.
  set_send_timeout(fd.get(), deadline);
  int rc;
  do {
    rc = ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    if (!peer_is_current_user(fd.get())) return fail("the single-instance socket is not ours");
    return fd;
  }
  // No socket file, or nobody listening: the empty descriptor tells the caller to become the
  // instance.
  if (errno == ENOENT || errno == ECONNREFUSED) return UniqueFd();
  // The send time-out ran out while the instance's backlog was full.
  if (errno == EAGAIN || errno == ETIMEDOUT) return fail(not_answering);
  return fail(errno_text("cannot reach the running instance"));
}

Result<HandOver> hand_over(const UniqueFd& peer, const Launch& launch, Clock::time_point deadline) {
  std::string message = encode(launch);
  std::string_view rest = message;
  while (!rest.empty()) {
    if (!wait_for(peer.get(), POLLOUT, deadline)) return fail(not_answering);
    ssize_t put = ::send(peer.get(), rest.data(), rest.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (put < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // The instance closed the connection while reading, and the caller may ask again.
    if (put < 0) return HandOver::Closed;
    rest.remove_prefix(static_cast<size_t>(put));
  }
  while (true) {
    if (!wait_for(peer.get(), POLLIN, deadline)) return fail(not_answering);
    char ack = 0;
    ssize_t got = ::recv(peer.get(), &ack, 1, MSG_DONTWAIT);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // Zero bytes means the instance closed without answering, which is also Closed; only a
    // received byte counts as Answered.
    return got == 1 ? HandOver::Answered : HandOver::Closed;
  }
}

Result<UniqueFd> listen_at(const sockaddr_un& addr) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd) return fail(errno_text("socket"));
  ::unlink(addr.sun_path);
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    return fail(errno_text("bind"));
  }
  if (::listen(fd.get(), SOMAXCONN) != 0) return fail(errno_text("listen"));
  return fd;
}

bool peer_is_current_user(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  // SO_PEERCRED gives the peer's credentials from when it connected or listened; its uid must
  // equal this process's effective uid.
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == geteuid();
}

}  // namespace platform::single_instance
