/*
 * Builds plain-text answers and finishes scheme requests. finish moves the body into GBytes
 * without a copy and wraps it in a memory stream. It then gives WebKit a response with the status,
 * the content type and a full header set made from the response's own headers.
 */
#include "scheme_response.h"

#include <memory>

#include "platform/gtk/gobject_ptr.h"

namespace platform::gtk {
namespace {

using SoupHeadersPtr = std::unique_ptr<SoupMessageHeaders, FreeWith<soup_message_headers_unref>>;

// The body's bytes, handed to GLib without a copy.
GBytesPtr bytes_of(std::vector<uint8_t> body) {
  // The vector moves to the heap so its buffer keeps a fixed address; the free function deletes it
  // once GLib drops the last reference to the bytes.
  auto owned = std::make_unique<std::vector<uint8_t>>(std::move(body));
  const uint8_t* data = owned->data();
  size_t size = owned->size();
  return GBytesPtr(g_bytes_new_with_free_func(
      data, size,
      [](gpointer p) {
        std::unique_ptr<std::vector<uint8_t>>(static_cast<std::vector<uint8_t>*>(p));
      },
      owned.release()));
}

}  // namespace

SchemeResponse text_response(unsigned status, std::string_view text) {
  // The text's bytes are copied as they are into the body.
  return SchemeResponse{status, "text/plain; charset=utf-8", {text.begin(), text.end()}, {}};
}

void finish(WebKitURISchemeRequest* request, SchemeResponse response) {
  // The size is taken before the body is moved out.
  auto size = static_cast<gint64>(response.body.size());
  auto bytes = bytes_of(std::move(response.body));
  auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  auto answer = GObjectPtr<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), size));
  // A null reason lets WebKit use the standard phrase for the status.
  webkit_uri_scheme_response_set_status(answer.get(), response.status, nullptr);
  webkit_uri_scheme_response_set_content_type(answer.get(), response.content_type.c_str());
  // The header set replaces every header, the content type's too.
  SoupHeadersPtr headers(soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE));
  soup_message_headers_replace(headers.get(), "Content-Type", response.content_type.c_str());
  for (const auto& [name, value] : response.headers) {
    soup_message_headers_append(headers.get(), name.c_str(), value.c_str());
  }
  // The response takes ownership of the header set, hence the release.
  webkit_uri_scheme_response_set_http_headers(answer.get(), headers.release());
  webkit_uri_scheme_request_finish_with_response(request, answer.get());
}

}  // namespace platform::gtk
