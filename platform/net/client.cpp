/*
 * Turns a GET on a shared session into an awaitable result. A Request collects the URL and header
 * lines, and send() hands them to perform. perform builds a Transfer whose completion callback
 * feeds a one-slot channel, starts it on the session and suspends until the channel delivers the
 * response head or an error. ClientBuilder maps its limits onto the TransferOptions of the one
 * session that every Request from the built Client shares.
 */
#include <asio/experimental/concurrent_channel.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include "platform/http.h"
#include "platform/url.h"
#include "session.h"

namespace platform::http {
namespace {

using Outcome =
    asio::experimental::concurrent_channel<void(asio::error_code, Result<ResponseHead>)>;

Task<Result<ResponseHead>> perform(std::shared_ptr<Session> session, std::string address,
                                   std::vector<std::string> headers) {
  auto url = Url::parse(address);
  if (!url || !url->has_host()) co_return fail("not an absolute URL with a host: " + address);
  auto executor = co_await asio::this_coro::executor;
  // The channel holds one value, so try_send stores the result even if the callback fires on the
  // session's strand before async_receive is waiting.
  auto outcome = std::make_shared<Outcome>(executor, 1);
  auto transfer = Transfer::create(url->href(), headers, session->options(),
                                   [outcome](Result<ResponseHead> result) {
                                     outcome->try_send(asio::error_code{}, std::move(result));
                                   });
  // A Transfer that could not be built never reaches the session, so nothing would ever fill the
  // channel; its error is returned here instead.
  if (!transfer) co_return std::unexpected(transfer.error());
  session->start(std::move(*transfer), executor);
  co_return co_await outcome->async_receive(asio::use_awaitable);
}

}  // namespace

Request::Request(std::shared_ptr<Session> session, std::string url)
    : session_(std::move(session)), url_(std::move(url)) {}

Request& Request::header(std::string_view name, std::string_view value) & {
  // curl sends "name;" as a header with an empty value.
  headers_.push_back(value.empty() ? std::string(name) + ";"
                                   : std::string(name) + ": " + std::string(value));
  return *this;
}

Request&& Request::header(std::string_view name, std::string_view value) && {
  // Inside this overload *this is an lvalue, so the call picks the & overload, and moving its
  // result keeps a chain on a temporary an rvalue.
  return std::move(header(name, value));
}

Task<Result<ResponseHead>> Request::send() && {
  // Moves every member out, so a Request is spent once sent.
  return perform(std::move(session_), std::move(url_), std::move(headers_));
}

Client::Client(std::shared_ptr<Session> session) : session_(std::move(session)) {}

Request Client::get(std::string url) const { return Request(session_, std::move(url)); }

ClientBuilder& ClientBuilder::redirect_limit(unsigned limit) {
  redirect_limit_ = limit;
  return *this;
}

ClientBuilder& ClientBuilder::timeout(std::chrono::nanoseconds timeout) {
  timeout_ = timeout;
  return *this;
}

Result<Client> ClientBuilder::build() const {
  TransferOptions options;
  options.max_redirects = redirect_limit_ > 0 ? static_cast<long>(redirect_limit_) - 1 : 0;
  if (timeout_) {
    // Rounds up, so 1500 microseconds becomes 2 ms and a sub-millisecond timeout is not cut to 0,
    // which TransferOptions reads as no timeout.
    options.timeout_ms = std::chrono::ceil<std::chrono::milliseconds>(*timeout_).count();
  }
  auto session = Session::create(options);
  if (!session) return std::unexpected(session.error());
  return Client(std::move(*session));
}

}  // namespace platform::http
