/*
 * Handles requests to the page-call scheme. handle checks everything the request head can show:
 * origin, method, calling web view, command, the host's access judgement and content type. Any
 * failure is refused at once with a status and a reason, and an OPTIONS preflight gets 204. A call
 * that passes has its body read asynchronously up to kMaxCallBody and made into a JSON or bytes
 * payload. It then goes to the host as a PageCall on a later loop turn, with a reply that finishes
 * the request.
 */
#include "ipc_scheme.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "ipc_reply.h"
#include "platform/app_url.h"
#include "platform/json_bounds.h"
#include "read_body.h"
#include "webview_labels.h"

namespace platform::gtk {
namespace {

enum class BodyKind { Json, Bytes };

std::optional<BodyKind> body_kind(SoupMessageHeaders* headers) {
  const char* type = soup_message_headers_get_content_type(headers, nullptr);
  // A missing Content-Type, or any type but these two (compared without regard to case), gives no
  // kind, and handle answers that with 415.
  if (!type) return std::nullopt;
  if (g_ascii_strcasecmp(type, "application/json") == 0) return BodyKind::Json;
  if (g_ascii_strcasecmp(type, "application/octet-stream") == 0) return BodyKind::Bytes;
  return std::nullopt;
}

// The command named by the request's path, or empty.
std::string command_of(WebKitURISchemeRequest* request) {
  std::string_view path = webkit_uri_scheme_request_get_path(request);
  // For the path "/read%20file" the slash is dropped and the rest unescapes to "read file". A
  // failed unescape gives the empty string, which handle refuses with 400.
  if (path.starts_with('/')) path.remove_prefix(1);
  GCharPtr command(g_uri_unescape_segment(path.data(), path.data() + path.size(), nullptr));
  return command ? std::string(command.get()) : std::string();
}

// The payload of a body; JSON is parsed only when it keeps the bounds.
std::expected<CallPayload, SchemeResponse> payload_of(
    BodyKind kind, std::expected<std::vector<uint8_t>, BodyError> body) {
  if (!body) {
    // Too large a body is refused with 413 and the shared text; any other read failure with 400.
    if (body.error() == BodyError::TooLarge) {
      return std::unexpected(text_response(413, kCallBodyTooLarge));
    }
    return std::unexpected(text_response(400, "unreadable call body"));
  }
  if (kind == BodyKind::Bytes) return CallPayload(std::move(*body));
  auto value = parse_call_json(*body);
  if (!value) return std::unexpected(text_response(400, value.error()));
  return CallPayload(std::move(*value));
}

acl::CallOrigin call_origin(const std::string& origin) {
  // A call from the program's own asset origin is flagged as such and carries no origin text; any
  // other origin is passed on as is for the access table to judge.
  if (origin == kAssetOrigin) return acl::CallOrigin{true, {}};
  return acl::CallOrigin{false, origin};
}

}  // namespace

IpcScheme::IpcScheme(BackendHost& host, std::shared_ptr<EventLoop> loop)
    : host_(host), loop_(std::move(loop)) {}

void IpcScheme::handle(WebKitURISchemeRequest* request) {
  // Takes a reference of its own, so the request outlives this callback while the body is read and
  // the call is answered.
  auto owned = GObjectPtr<WebKitURISchemeRequest>::ref(request);
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* origin_header = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
  std::string origin = origin_header ? origin_header : "";
  // Finished directly rather than through finish_call, because there is no usable origin to put in
  // the CORS headers. "null" is the text that opaque origins send.
  if (origin.empty() || origin == "null") {
    finish(request, text_response(403, "page calls need the calling frame's origin"));
    return;
  }
  // Each later refusal goes through finish_call, so it carries the CORS headers without which the
  // page could not read the answer.
  auto refuse = [&](unsigned status, std::string_view text) {
    finish_call(loop_, owned, origin, text_response(status, text));
  };
  std::string_view method = webkit_uri_scheme_request_get_http_method(request);
  if (method == "OPTIONS") {
    // Allows POST with a Content-Type header; finish_call adds Allow-Origin for the asking origin.
    SchemeResponse preflight{204, "text/plain", {}, {}};
    preflight.headers = {{"Access-Control-Allow-Methods", "POST"},
                         {"Access-Control-Allow-Headers", "Content-Type"}};
    finish_call(loop_, owned, origin, std::move(preflight));
    return;
  }
  if (method != "POST") return refuse(405, "page calls must be POST requests");
  const WebviewLabels* labels = labels_of(webkit_uri_scheme_request_get_web_view(request));
  if (!labels) return refuse(403, "the call does not come from a window of this program");
  std::string command = command_of(request);
  if (command.empty()) return refuse(400, "the call names no command");
  // Everything the access table needs is in the head: a refused call's body stays unread
  // (and is never asked of the engine, which ends the process when the body is a Blob).
  acl::CallOrigin caller = call_origin(origin);
  auto access = host_.judge_call(command, labels->window, labels->webview, caller);
  // The judgement's error text becomes the body of the 400 answer.
  if (!access) return refuse(400, access.error());
  auto kind = body_kind(headers);
  if (!kind) return refuse(415, "page calls carry application/json or application/octet-stream");

  read_body(GObjectPtr<GInputStream>::adopt(webkit_uri_scheme_request_get_http_body(request)),
            kMaxCallBody,
            [self = shared_from_this(), owned, origin, caller, labels = *labels,
             command = std::move(command),
             kind = *kind](std::expected<std::vector<uint8_t>, BodyError> body) mutable {
              auto payload = payload_of(kind, std::move(body));
              if (!payload) {
                // Payload failures are already complete answers (413 or 400) and are finished as
                // they are.
                return finish_call(self->loop_, owned, origin, std::move(payload.error()));
              }
              // The call runs in a turn of its own, outside the engine's request callback.
              auto call = std::make_shared<PageCall>(
                  std::move(command), std::move(*payload), labels.window, labels.webview,
                  std::move(caller), make_call_reply(self->loop_, owned, origin));
              // The PageCall sits behind a shared pointer, so the posted function copies only a
              // pointer; the call itself is moved into page_call when it runs.
              self->loop_->post([self, call] { self->host_.page_call(std::move(*call)); });
            });
}

}  // namespace platform::gtk
