#pragma once
// HTTP client: clients with their own connections, GET requests with added headers, and
// the awaitable head of the final response. The body is never read.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/runtime.h"

namespace platform::http {

class Session;

struct ResponseHead {
  uint16_t status = 0;
};

class Request {
 public:
  // Adds a header beside the client's defaults (among them "accept: */*").
  Request& header(std::string_view name, std::string_view value) &;
  Request&& header(std::string_view name, std::string_view value) &&;
  // Sends the request and completes, on the awaiting task's executor, with the head of
  // the final response, or with why there is none.
  Task<Result<ResponseHead>> send() &&;

 private:
  friend class Client;
  Request(std::shared_ptr<Session> session, std::string url);

  std::shared_ptr<Session> session_;
  std::string url_;
  std::vector<std::string> headers_;
};

// Owns its connections; they end with the client and the requests it sent.
class Client {
 public:
  Request get(std::string url) const;

 private:
  friend class ClientBuilder;
  explicit Client(std::shared_ptr<Session> session);

  std::shared_ptr<Session> session_;
};

// Only http and https are spoken, for the first address and for every redirect; TLS
// peers are checked against the system's root store; no cookies, no credentials.
class ClientBuilder {
 public:
  // The `limit`-th redirect response of a request fails it: at most `limit - 1` are
  // followed (a limit of 0 fails on the first one too).
  ClientBuilder& redirect_limit(unsigned limit);
  // One deadline for a whole request up to its final response head, redirects included.
  ClientBuilder& timeout(std::chrono::nanoseconds timeout);

  Result<Client> build() const;

 private:
  unsigned redirect_limit_ = 10;
  std::optional<std::chrono::nanoseconds> timeout_;
};

}  // namespace platform::http
