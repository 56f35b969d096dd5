/*
 * Turns the outcome of a page call into the answer to its scheme request. make_call_reply puts the
 * request in a shared PendingCall and returns a callable. The first call of that callable maps a
 * JSON or bytes answer to 200 and a rejection to 400. finish_call then adds CORS headers and
 * finishes the request on the main thread. If every copy of the callable is dropped without an
 * answer, the destructor of PendingCall finishes the request with 500.
 */
#include "ipc_reply.h"

#include <variant>

namespace platform::gtk {
namespace {

SchemeResponse response_of(CallAnswer answer) {
  if (auto* bytes = std::get_if<Bytes>(&answer)) {
    return SchemeResponse{200, "application/octet-stream", std::move(*bytes), {}};
  }
  // Compact output with no indent; the replace handler turns invalid UTF-8 into replacement
  // characters instead of throwing.
  std::string text = std::get<Json>(answer).dump(-1, ' ', false, Json::error_handler_t::replace);
  return SchemeResponse{200, "application/json", {text.begin(), text.end()}, {}};
}

// Owns the request until it is answered; finishes it with 500 if it never is.
class PendingCall {
 public:
  PendingCall(std::shared_ptr<EventLoop> loop, GObjectPtr<WebKitURISchemeRequest> request,
              std::string origin)
      : loop_(std::move(loop)), request_(std::move(request)), origin_(std::move(origin)) {}
  PendingCall(const PendingCall&) = delete;
  PendingCall& operator=(const PendingCall&) = delete;
  ~PendingCall() {
    if (request_) answer(text_response(500, "the call was dropped without an answer"));
  }

  void answer(SchemeResponse response) {
    // The first answer moves request_ out, so later answers and the destructor find it empty and
    // do nothing: each request is finished at most once.
    if (!request_) return;
    finish_call(loop_, std::move(request_), origin_, std::move(response));
  }

 private:
  std::shared_ptr<EventLoop> loop_;
  GObjectPtr<WebKitURISchemeRequest> request_;
  std::string origin_;
};

}  // namespace

std::vector<std::pair<std::string, std::string>> cors_headers(const std::string& origin) {
  return {{"Access-Control-Allow-Origin", origin}, {"Vary", "Origin"}};
}

void finish_call(std::shared_ptr<EventLoop> loop, GObjectPtr<WebKitURISchemeRequest> request,
                 const std::string& origin, SchemeResponse response) {
  auto headers = cors_headers(origin);
  response.headers.insert(response.headers.end(), headers.begin(), headers.end());
  // The request reference and the response move into the closure, so the request stays alive until
  // the main thread runs finish.
  loop->run_on_main([request = std::move(request), response = std::move(response)]() mutable {
    finish(request.get(), std::move(response));
  });
}

CallReply make_call_reply(std::shared_ptr<EventLoop> loop,
                          GObjectPtr<WebKitURISchemeRequest> request, std::string origin) {
  auto pending =
      std::make_shared<PendingCall>(std::move(loop), std::move(request), std::move(origin));
  // The callable copies only the shared pointer, so its copies all answer the same PendingCall.
  return [pending](std::expected<CallAnswer, std::string> result) {
    pending->answer(result ? response_of(std::move(*result)) : text_response(400, result.error()));
  };
}

}  // namespace platform::gtk
