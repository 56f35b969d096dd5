#pragma once
// The answer to one page call, carried back to the request that made it.

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "event_loop.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/page_call.h"
#include "scheme_response.h"

namespace platform::gtk {

// The answering headers for a caller of `origin`.
std::vector<std::pair<std::string, std::string>> cors_headers(const std::string& origin);

// Finishes `request` on the main thread, once, with `response` (with CORS headers for `origin`).
void finish_call(std::shared_ptr<EventLoop> loop, GObjectPtr<WebKitURISchemeRequest> request,
                 const std::string& origin, SchemeResponse response);

// The reply of a PageCall: 200 with the JSON or bytes answer, 400 with a rejection's text.
// A call dropped unanswered is finished with 500.
CallReply make_call_reply(std::shared_ptr<EventLoop> loop,
                          GObjectPtr<WebKitURISchemeRequest> request, std::string origin);

}  // namespace platform::gtk
