#include "platform/facilities/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/app.h"
#include "platform/process.h"
#include "single_instance_message.h"
#include "unique_fd.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using single_instance::Launch;

std::string errno_text(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// A folder only the current user can enter: $XDG_RUNTIME_DIR, or a private one in /tmp.
Result<fs::path> private_dir() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
    return fs::path(runtime);
  }
  fs::path dir = "/tmp/korvane-" + std::to_string(geteuid());
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return fail(errno_text("mkdir"));
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0) return fail(errno_text("stat"));
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
    return fail(dir.string() + " is not a private folder of the current user");
  }
  return dir;
}

Result<sockaddr_un> socket_address(std::string_view identifier) {
  auto dir = private_dir();
  if (!dir) return std::unexpected(dir.error());
  std::string name;
  for (char c : identifier)
    name += std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' ? c : '_';
  std::string path = (*dir / (name + ".instance")).string();
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return fail("socket path too long: " + path);
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return addr;
}

bool peer_is_current_user(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == geteuid();
}

void set_timeout(int fd, int seconds) {
  timeval tv{seconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

bool read_exact(int fd, char* out, size_t n) {
  while (n > 0) {
    ssize_t got = ::read(fd, out, n);
    if (got <= 0) {
      if (got < 0 && errno == EINTR) continue;
      return false;
    }
    out += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t put = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (put <= 0) {
      if (put < 0 && errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

std::optional<Launch> receive(int fd) {
  if (!peer_is_current_user(fd)) return std::nullopt;
  set_timeout(fd, 2);
  unsigned char head[4];
  if (!read_exact(fd, reinterpret_cast<char*>(head), 4)) return std::nullopt;
  size_t size =
      (size_t{head[0]} << 24) | (size_t{head[1]} << 16) | (size_t{head[2]} << 8) | head[3];
  if (size > single_instance::kMaxMessageSize) return std::nullopt;
  std::string body(size, '\0');
  if (!read_exact(fd, body.data(), size)) return std::nullopt;
  auto launch = single_instance::decode(body);
  if (launch) write_all(fd, "\1");
  return launch;
}

// The argument list of this process, program path first.
Launch this_launch() {
  Launch launch{command_line(), {}};
  std::error_code ec;
  launch.cwd = fs::current_path(ec).string();
  return launch;
}

UniqueFd unix_socket() { return UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)); }

// Hands the launch to a running instance; false when none listens.
bool hand_over(const sockaddr_un& addr, const Launch& launch) {
  UniqueFd fd = unix_socket();
  if (!fd || ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    return false;
  }
  if (!peer_is_current_user(fd.get())) return false;
  set_timeout(fd.get(), 2);
  char ack = 0;
  return write_all(fd.get(), single_instance::encode(launch)) && read_exact(fd.get(), &ack, 1);
}

}  // namespace

struct SingleInstancePlugin::Listener {
  UniqueFd socket;
  UniqueFd wake_read;
  UniqueFd wake_write;
  std::string path;
  std::thread thread;

  ~Listener() {
    if (thread.joinable()) {
      (void)!::write(wake_write.get(), "x", 1);
      thread.join();
    }
    ::unlink(path.c_str());
  }

  void serve(std::weak_ptr<AppCore> core, SecondInstanceCallback callback) {
    pollfd fds[2] = {{socket.get(), POLLIN, 0}, {wake_read.get(), POLLIN, 0}};
    while (true) {
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents) return;
      UniqueFd peer(::accept4(socket.get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (!peer) continue;
      auto launch = receive(peer.get());
      auto app = core.lock();
      if (!launch || !app) continue;
      AppHandle handle(app);
      handle.run_on_main_thread([handle, callback, launch = std::move(*launch)]() mutable {
        callback(handle, std::move(launch.args), std::move(launch.cwd));
      });
    }
  }
};

SingleInstancePlugin::SingleInstancePlugin(SecondInstanceCallback callback)
    : callback_(std::move(callback)) {}

SingleInstancePlugin::~SingleInstancePlugin() = default;

Result<void> SingleInstancePlugin::initialize(const AppHandle& app, const Json&) {
  auto addr = socket_address(app.context().config.identifier);
  if (!addr) return std::unexpected(addr.error());
  Launch launch = this_launch();
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (hand_over(*addr, launch)) {
      std::fflush(stdout);
      std::fflush(stderr);
      _exit(0);
    }
    auto listener = std::make_unique<Listener>();
    listener->socket = unix_socket();
    if (!listener->socket) return fail(errno_text("socket"));
    const auto* sa = reinterpret_cast<const sockaddr*>(&*addr);
    if (::bind(listener->socket.get(), sa, sizeof *addr) != 0) {
      // A socket file that nobody answers on is left from an instance that crashed.
      if (errno == EADDRINUSE && attempt < 2) {
        ::unlink(addr->sun_path);
        continue;
      }
      return fail(errno_text("bind"));
    }
    listener->path = addr->sun_path;
    if (::listen(listener->socket.get(), 8) != 0) return fail(errno_text("listen"));
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) != 0) return fail(errno_text("pipe"));
    listener->wake_read = UniqueFd(wake[0]);
    listener->wake_write = UniqueFd(wake[1]);
    listener_ = std::move(listener);
    listener_->thread = std::thread(&Listener::serve, listener_.get(),
                                    std::weak_ptr<AppCore>(app.core()), callback_);
    return {};
  }
  return fail("could not claim the single-instance socket");
}

}  // namespace platform
