/*
 * Holds one page command call with its arguments, window and origin, and reports the outcome once
 * through the reply callback, whichever of resolve or reject runs first.
 */
#include "platform/page_call.h"

namespace platform {

PageCall::PageCall(std::string command, CallPayload payload, std::string window,
                   std::string webview, acl::CallOrigin origin, CallReply reply)
    : command_(std::move(command)),
      payload_(std::move(payload)),
      window_(std::move(window)),
      webview_(std::move(webview)),
      origin_(std::move(origin)),
      reply_(std::move(reply)) {}

void PageCall::resolve(CallAnswer answer) {
  // Clearing reply_ before calling it makes any later resolve or reject do nothing.
  if (auto reply = std::exchange(reply_, nullptr)) reply(std::move(answer));
}

void PageCall::reject(std::string message) {
  if (auto reply = std::exchange(reply_, nullptr)) reply(std::unexpected(std::move(message)));
}

}  // namespace platform
