#include "platform/facilities/single_instance.h"

#include <filesystem>
#include <system_error>

#include "platform/app.h"
#include "platform/process.h"
#include "single_instance_listener.h"
#include "single_instance_socket.h"

namespace platform {
namespace {

using namespace single_instance;

// The argument list of this process, program path first.
Launch this_launch() {
  Launch launch{command_line(), {}};
  std::error_code ec;
  launch.cwd = std::filesystem::current_path(ec).string();
  return launch;
}

}  // namespace

SingleInstancePlugin::SingleInstancePlugin(SecondInstanceCallback callback)
    : callback_(std::move(callback)) {}

SingleInstancePlugin::~SingleInstancePlugin() = default;

// Hands this launch to the running instance and ends the process, or claims the socket.
// The socket file is replaced only when nobody listens on it: an instance that accepted
// the connection is alive, however slowly it answers.
Result<void> SingleInstancePlugin::initialize(const AppHandle& app, const Json&) {
  auto addr = socket_address(app.context().config.identifier);
  if (!addr) return std::unexpected(addr.error());
  const Launch launch = this_launch();
  const auto deadline = Clock::now() + kAnswerTimeout;
  // An instance that closes the connection unanswered is ending, or shedding load: ask again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    auto lock = lock_socket(*addr, deadline);
    if (!lock) return std::unexpected(lock.error());
    auto peer = connect_to_instance(*addr, deadline);
    if (!peer) return std::unexpected(peer.error());
    if (!*peer) {
      auto socket = listen_at(*addr);
      if (!socket) return std::unexpected(socket.error());
      std::weak_ptr<AppCore> core = app.core();
      try {
        listener_ = std::make_unique<Listener>(
            std::move(*socket), addr->sun_path, [core, callback = callback_](Launch launch) {
              auto live = core.lock();
              if (!live) return;
              AppHandle handle(live);
              handle.run_on_main_thread([handle, callback, launch = std::move(launch)]() mutable {
                callback(handle, std::move(launch.args), std::move(launch.cwd));
              });
            });
      } catch (const std::system_error& error) {
        ::unlink(addr->sun_path);
        return fail(std::string("cannot serve the single-instance socket: ") + error.what());
      }
      return {};
    }
    lock->reset();
    auto handed = hand_over(*peer, launch, deadline);
    if (!handed) return std::unexpected(handed.error());
    if (*handed == HandOver::Answered) exit_now(0);
  }
  return fail("the running instance does not take the launch");
}

// The callback needs the event loop: launches are read from here on.
void SingleInstancePlugin::on_ready(const AppHandle&) {
  if (listener_) listener_->start();
}

}  // namespace platform
