#pragma once
// The page-call transport ("ipc"): `fetch` POSTs to ipc://localhost/<url-encoded command>,
// judged by the Origin header that the engine sets for the calling frame.

#include <webkit2/webkit2.h>

#include <memory>

#include "event_loop.h"
#include "platform/backend.h"

namespace platform::gtk {

class IpcScheme : public std::enable_shared_from_this<IpcScheme> {
 public:
  IpcScheme(BackendHost& host, std::shared_ptr<EventLoop> loop);
  // Refuses what is not a POST from a real origin in one of our web views, and what the
  // host's access judgement refuses, from the request head; otherwise reads the body
  // asynchronously within its bounds, hands the call to the host and answers with its reply.
  void handle(WebKitURISchemeRequest* request);

 private:
  BackendHost& host_;
  std::shared_ptr<EventLoop> loop_;
};

}  // namespace platform::gtk
