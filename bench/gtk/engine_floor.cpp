#include "engine_floor.h"

#include <gtk/gtk.h>
#include <libsoup/soup.h>

#include <array>
#include <cstring>

namespace kvbench {
namespace {

constexpr const char* kPage = "<!doctype html><title>floor</title>";
constexpr const char* kAnswer = "null";

// body is wrapped without copying and with no destroy function, so it must outlive the response.
// Both callers pass the static kPage or kAnswer.
void finish(WebKitURISchemeRequest* request, const char* body, const char* type,
            const char* allow_origin) {
  auto stream = platform::gtk::GObjectPtr<GInputStream>::adopt(
      g_memory_input_stream_new_from_data(body, static_cast<gssize>(std::strlen(body)), nullptr));
  auto response = platform::gtk::GObjectPtr<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(std::strlen(body))));
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type);
  // Only calls echo the request's Origin, so the page's cross-scheme fetch may read the answer;
  // the page response itself carries none.
  if (allow_origin)
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", allow_origin);
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void on_request(WebKitURISchemeRequest* request, gpointer) {
  if (std::strcmp(webkit_uri_scheme_request_get_path(request), "/") == 0) {
    finish(request, kPage, "text/html", nullptr);
    return;
  }
  // The body is read and discarded so each call pays for reading it; anything past 4096 bytes is
  // left unread.
  auto body = platform::gtk::GObjectPtr<GInputStream>::adopt(
      webkit_uri_scheme_request_get_http_body(request));
  std::array<char, 4096> buffer;
  gsize read = 0;
  if (body)
    g_input_stream_read_all(body.get(), buffer.data(), buffer.size(), &read, nullptr, nullptr);
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  finish(request, kAnswer, "application/json", soup_message_headers_get_one(headers, "Origin"));
}

}  // namespace

EngineFloor::EngineFloor()
    : context_(platform::gtk::GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new())) {
  webkit_web_context_register_uri_scheme(context_.get(), "floor", on_request, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, "floor");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "floor");
  view_ = platform::gtk::GObjectPtr<WebKitWebView>::ref(
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), nullptr)));
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_.get()));
  gtk_widget_show_all(window_);
  // Loading is asynchronous, so callers must wait until the view has stopped loading before
  // running script in it.
  webkit_web_view_load_uri(view_.get(), "floor://page/");
}

EngineFloor::~EngineFloor() { gtk_widget_destroy(window_); }

}  // namespace kvbench
