#pragma once
// The per-user socket of the running instance: where it lies, claiming it, and handing a
// launch over to the instance that listens on it.

#include <sys/un.h>

#include <chrono>
#include <string_view>

#include "platform/error.h"
#include "single_instance_message.h"
#include "unique_fd.h"

namespace platform::single_instance {

using Clock = std::chrono::steady_clock;

// How long a second launch waits for a running instance that accepted its connection.
inline constexpr std::chrono::seconds kAnswerTimeout{30};

// The milliseconds to `deadline`, for poll: none once it has passed, at most a minute.
int millis_until(Clock::time_point deadline);

// "<private folder>/<identifier>.instance"; the private folder is $XDG_RUNTIME_DIR, else
// /tmp/korvane-<uid>.
Result<sockaddr_un> socket_address(std::string_view identifier);

// An exclusive lock beside the socket, held while a launch decides whether an instance
// runs; released with the descriptor.
Result<UniqueFd> lock_socket(const sockaddr_un& addr, Clock::time_point deadline);

// A connection to the running instance, or none when nobody listens (no socket file, or
// one that refuses connections).
Result<UniqueFd> connect_to_instance(const sockaddr_un& addr, Clock::time_point deadline);

enum class HandOver {
  Answered,  // the instance took the launch
  Closed,    // the instance closed the connection without taking it
};
// Sends `launch` over `peer` and waits for the answer until `deadline`; an instance that
// does not answer by then is an error.
Result<HandOver> hand_over(const UniqueFd& peer, const Launch& launch, Clock::time_point deadline);

// A listening socket at `addr`, replacing a socket file that nobody listens on.
Result<UniqueFd> listen_at(const sockaddr_un& addr);

// True when the process at the other end runs as the current user.
bool peer_is_current_user(int fd);

}  // namespace platform::single_instance
